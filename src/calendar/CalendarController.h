#pragma once

#include "model/CalendarControl.h"

#include <QObject>

#include <functional>

class Application;
class Clock;
class IslandModel;

// The calendar controller. It holds the live model strongly; the model links back weakly.
class CalendarController : public QObject, public CalendarControl {
    Q_OBJECT
public:
    CalendarController(IslandModel& model, Application& application, Clock& clock, QObject* parent = nullptr);

    IslandModel& model() const { return m_model; }

    // Brings the application to the front, asks for calendar access and logs
    // the answer; on a grant stores "showCalendar" = true and starts. Answers
    // later, on the main thread, whether access was granted.
    void enable(std::function<void(bool granted)> done);
    // Stops refreshing and clears the model's agenda.
    void stop();

private:
    IslandModel& m_model;
    Application& m_application;
    Clock& m_clock;
};
