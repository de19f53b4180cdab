#pragma once

#include "calendar/CalendarSource.h"
#include "model/CalendarControl.h"

#include <QObject>

#include <functional>

class Application;
class CalendarStore;
class Clock;
class IslandModel;
class UserDefaults;

// The calendar controller. It holds the live model strongly; the model links
// back weakly. So far it asks for access and, once granted, reads the agenda
// and the grid's days once; keeping them current comes with the controller's
// refreshing.
class CalendarController : public QObject, public CalendarControl {
    Q_OBJECT
public:
    CalendarController(IslandModel& model, Application& application, Clock& clock, UserDefaults& defaults,
                       CalendarStore& store, QObject* parent = nullptr);

    IslandModel& model() const { return m_model; }
    const CalendarSource& source() const { return m_source; }

    // Brings the application to the front, asks for calendar access and logs
    // the answer; on a grant stores "showCalendar" = true and reads the
    // calendar. Answers later, on the main thread, whether access was granted.
    void enable(std::function<void(bool granted)> done);
    // Stops refreshing and clears the model's agenda.
    void stop();

private:
    void refresh();

    IslandModel& m_model;
    Application& m_application;
    Clock& m_clock;
    UserDefaults& m_defaults;
    CalendarSource m_source;
};
