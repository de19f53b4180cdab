#pragma once

#include <QMetaObject>
#include <QObject>

#include <optional>

#include "platform/Clock.h"

class IslandModel;
class PowerSources;
class UserDefaults;

// Shows the Mac's charging card for 4 seconds when the power adapter is
// plugged in or out. It follows the power sources' change notices (never
// polling) and acts only when the plug state changes. Main thread only.
class PowerController : public QObject {
    Q_OBJECT
public:
    struct Services {
        Clock& clock;
        PowerSources& sources;
        UserDefaults& defaults;
    };

    static constexpr double kShownFor = 4;

    PowerController(IslandModel& model, Services services, QObject* parent = nullptr);

    IslandModel& model() const { return m_model; }

    // The user's "chargingIndicator" switch: on unless it holds false.
    static bool isEnabled(const UserDefaults& defaults);

    // Whether the adapter was plugged in at the last reading; none before one (or without a battery).
    std::optional<bool> lastPlugged() const { return m_lastPlugged; }
    void setLastPlugged(std::optional<bool> plugged) { m_lastPlugged = plugged; }

    // Starts following the power sources' changes; nothing when already following.
    void start();
    // Stops following them and clears the charging card at once; lastPlugged stays.
    void stop();

    bool isFollowing() const { return bool(m_source); }

private:
    void changed();

    IslandModel& m_model;
    Clock& m_clock;
    PowerSources& m_sources;
    UserDefaults& m_defaults;
    QMetaObject::Connection m_source;
    std::optional<bool> m_lastPlugged;
    TimerHandle m_hide;
};
