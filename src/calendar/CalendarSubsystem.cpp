/*
 * Ties the calendar's controller, cards and state line to one model and one set of services.
 * Turning the calendar on works only after `launch` has made the controller; registering cards and
 * describing the state use the model and services alone.
 */
#include "calendar/CalendarSubsystem.h"

#include "base/LaunchLog.h"
#include "base/SettingsKeys.h"
#include "calendar/CalendarCards.h"
#include "calendar/CalendarController.h"
#include "calendar/CalendarStateLine.h"
#include "model/IslandModel.h"

CalendarSubsystem::CalendarSubsystem(IslandModel& model, const Services& services)
    : m_model(model), m_services(services) {}

// Defined here because the unique_ptr must see the complete CalendarController to delete it.
CalendarSubsystem::~CalendarSubsystem() = default;

void CalendarSubsystem::registerCards(CardRegistry& cards) {
    // Its parent is the registry's lifetime.
    new CalendarCards(cards, m_model, {m_services.clock, m_services.defaults, m_services.workspace});
}

void CalendarSubsystem::launch(LaunchLog& log) {
    const Services& s = m_services;
    m_controller = std::make_unique<CalendarController>(m_model, s.application, s.clock, s.defaults, s.store, s.sounds);
    // The model gets a plain pointer; ownership stays with `m_controller`.
    m_model.setCalendar(m_controller.get());
    log.did(LaunchLog::Step::calendarMade);
}

void CalendarSubsystem::describe(QJsonObject& line) const {
    CalendarStateLine::describe(m_model, m_services.defaults, line);
}

void CalendarSubsystem::setEnabled(bool on, const std::function<void(bool granted)>& done) {
    if (on) {
        if (m_controller)
            m_controller->enable(done);
        else
            done(false);
        return;
    }
    // Written even without a controller, so switching off before launch is stored too.
    Settings::showCalendar.write(m_services.defaults, false);
    if (m_controller) m_controller->stop();
    done(false);
}
