#include "calendar/CalendarController.h"

#include "base/ScanLog.h"
#include "base/SettingsKeys.h"
#include "calendar/CalendarScope.h"
#include "model/IslandModel.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"

#include <QPointer>

CalendarController::CalendarController(IslandModel& model, Application& application, Clock& clock,
                                       UserDefaults& defaults, CalendarStore& store, QObject* parent)
    : QObject(parent),
      m_model(model),
      m_application(application),
      m_clock(clock),
      m_defaults(defaults),
      m_source(store, clock) {}

void CalendarController::enable(std::function<void(bool granted)> done) {
    m_application.activate();
    m_source.requestAccess([self = QPointer(this), done = std::move(done)](bool granted) {
        ScanLog::write(QStringLiteral("calendar: access ") + (granted ? "granted" : "refused"));
        if (granted && self) {
            Settings::showCalendar.write(self->m_defaults, true);
            self->refresh();
        }
        if (done) done(granted);
    });
}

void CalendarController::stop() { m_model.setAgenda({}); }

void CalendarController::refresh() {
    const QDateTime now = m_clock.now();
    const DateSpan span = CalendarScopes::range(m_model.calendarScope(), now);
    const auto days = m_source.days(span.start, span.end);
    if (days != m_model.calendarDays()) m_model.setCalendarDays(days);
    const auto agenda = m_source.upcoming();
    if (agenda == m_model.agenda()) return;
    m_model.setAgenda(agenda);
    if (!agenda.isEmpty())
        ScanLog::write(QStringLiteral("calendar: %1 upcoming, next %2 %3")
                           .arg(agenda.size())
                           .arg(agenda.first().title, agenda.first().countdown(now, m_clock)));
}
