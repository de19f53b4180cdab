#pragma once

#include <QJsonObject>

#include <functional>
#include <memory>

class Application;
class CalendarController;
class CalendarStore;
class CardRegistry;
class Clock;
class IslandModel;
class LaunchLog;
class Sounds;
class UserDefaults;
class Workspace;

// The calendar's front door: the calendar controller (made at launch, and
// handed to the model as its calendar control), the agenda, event and grid
// cards, and the calendar's part of the state line.
class CalendarSubsystem {
public:
    // The desktop services the calendar reaches; each must outlive it.
    struct Services {
        Application& application;
        Clock& clock;
        UserDefaults& defaults;
        CalendarStore& store;
        Sounds& sounds;
        Workspace& workspace;
    };

    CalendarSubsystem(IslandModel& model, const Services& services);
    ~CalendarSubsystem();
    CalendarSubsystem(const CalendarSubsystem&) = delete;
    CalendarSubsystem& operator=(const CalendarSubsystem&) = delete;

    // The agenda, event and grid cards; the registry owns their views.
    void registerCards(CardRegistry& cards);
    // Makes the controller and hands it to the model (launch; logged).
    void launch(LaunchLog& log);
    // "agenda", "eventPopup", "joinedEvent", "imminent" and "calendar".
    void describe(QJsonObject& line) const;

    // The settings switch: on asks for access and answers whether it was
    // granted; off stores the setting and stops. Before launch, on answers no.
    void setEnabled(bool on, const std::function<void(bool granted)>& done);

    CalendarController* controller() const { return m_controller.get(); }

private:
    IslandModel& m_model;
    Services m_services;
    std::unique_ptr<CalendarController> m_controller;
};
