#include "calendar/CalendarController.h"

#include "base/ScanLog.h"
#include "model/IslandModel.h"
#include "platform/Application.h"
#include "platform/Clock.h"

CalendarController::CalendarController(IslandModel& model, Application& application, Clock& clock, QObject* parent)
    : QObject(parent), m_model(model), m_application(application), m_clock(clock) {}

// The calendar store comes with the calendar work. Until then there is no
// store to grant access, so the answer is a refusal and nothing starts.
void CalendarController::enable(std::function<void(bool granted)> done) {
    m_application.activate();
    m_clock.onMain([done = std::move(done)] {
        ScanLog::write(QStringLiteral("calendar: access refused"));
        if (done) done(false);
    });
}

void CalendarController::stop() { m_model.setAgenda({}); }
