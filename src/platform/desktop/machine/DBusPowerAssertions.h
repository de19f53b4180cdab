#pragma once

#include "platform/machine/PowerAssertions.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QHash>

#include <functional>
#include <memory>

// The power manager's assertions on this desktop: keeping the display awake
// is an inhibition of the session's screensaver (org.freedesktop.ScreenSaver
// Inhibit, released with UnInhibit); keeping only the system awake is a
// logind "sleep" block inhibitor, held for as long as the file descriptor
// logind hands back stays open. A call the service refuses, or that gets no
// answer within half a second, answers a non-zero status. Main thread only.
class DBusPowerAssertions final : public PowerAssertions {
    Q_OBJECT
public:
    using Bus = std::function<QDBusConnection()>;

    DBusPowerAssertions(Bus session, Bus system, QObject* parent = nullptr);
    ~DBusPowerAssertions() override;

    Created create(Kind kind, int level, const QString& name) override;
    void release(ID id) override;

    // Whether the session bus has the screensaver and the system bus logind.
    static bool servicesPresent(const QDBusConnection& session, const QDBusConnection& system);
    // This form where both services are present, else the simulated one
    // (which holds nothing on the machine).
    static std::unique_ptr<PowerAssertions> choose(const Bus& session, const Bus& system);

    // The status of a refused or unanswered call: the power manager's general error.
    static constexpr Status kRefused = -536870212;
    static constexpr int kCallTimeoutMs = 500;
    // How long a screensaver answer that came too late is still listened for.
    static constexpr int kLateAnswerMs = 25000;

    static constexpr const char* kScreenSaver = "org.freedesktop.ScreenSaver";
    static constexpr const char* kScreenSaverPath = "/org/freedesktop/ScreenSaver";
    static constexpr const char* kLogin = "org.freedesktop.login1";
    static constexpr const char* kLoginPath = "/org/freedesktop/login1";

private:
    struct Held {
        Kind kind = Kind::preventUserIdleDisplaySleep;
        std::optional<quint32> cookie;      // the screensaver's, for the display kind
        QDBusUnixFileDescriptor inhibitor;  // logind's, for the system kind: open while held
    };
    // Lets the screensaver's inhibition go.
    void unInhibit(quint32 cookie);

    QDBusConnection m_session;
    QDBusConnection m_system;
    QHash<ID, Held> m_held;
    ID m_nextID = 1;
};
