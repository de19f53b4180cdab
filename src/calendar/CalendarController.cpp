#include "calendar/CalendarController.h"

#include "base/ScanLog.h"
#include "model/IslandModel.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Host.h"


CalendarController::CalendarController(IslandModel& model, QObject* parent) : QObject(parent), m_model(model) {}

// The calendar store comes with the calendar work. Until then there is no
// store to grant access, so the answer is a refusal and nothing starts.
void CalendarController::enable(std::function<void(bool granted)> done) {
    Host::current().application().activate();
    Host::current().clock().onMain([done = std::move(done)] {
        ScanLog::write(QStringLiteral("calendar: access refused"));
        if (done) done(false);
    });
}

void CalendarController::stop() { m_model.setAgenda({}); }
