#pragma once

#include "platform/machine/NetworkPath.h"

// The network path as tests and scenarios set it. Starts satisfied.
class SimulatedNetworkPath final : public NetworkPath {
    Q_OBJECT
public:
    using NetworkPath::NetworkPath;

    bool isAvailable() const override { return m_available; }
    // Delivers the current state as the first update (when available).
    void start() override;

    // Sets the path and, once started, delivers an update, even when the
    // verdict is unchanged (the path itself changed).
    void setSatisfied(bool satisfied);
    bool isSatisfied() const { return m_satisfied; }
    // Simulates a machine without a network monitor.
    void setAvailable(bool available) { m_available = available; }
    // How often start() was called.
    int startCount() const { return m_startCount; }

private:
    bool m_satisfied = true;
    bool m_available = true;
    int m_startCount = 0;
};
