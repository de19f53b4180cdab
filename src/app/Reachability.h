#pragma once

#include <QObject>

#include <functional>

class Clock;
class NetworkPath;

// Watches whether the machine has a usable network path and calls one hook
// when the network comes back, so what failed to load while offline can be
// fetched again. Starts in the up state and reports changes only: "network:
// gone" and "network: back" in the log. Path updates may arrive on any thread;
// the state, the log line and the hook are handled on the main thread.
class Reachability : public QObject {
    Q_OBJECT
public:
    explicit Reachability(NetworkPath& monitor, Clock& clock, QObject* parent = nullptr);

    // Called on the main thread each time the network comes back; may be set
    // before or after start(). An empty hook is allowed.
    void setOnReturn(std::function<void()> hook) { m_onReturn = std::move(hook); }
    // Begins monitoring; only the first call has an effect. Returns at once.
    void start();

    bool isUp() const { return m_isUp; }
    bool isStarted() const { return m_started; }

private:
    void apply(bool up);

    std::function<void()> m_onReturn;
    NetworkPath& m_monitor;
    Clock& m_clock;
    bool m_isUp = true;
    bool m_started = false;
};
