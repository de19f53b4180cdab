#include "platform/sim/VirtualTimeLoop.h"

#include "platform/sim/SimClock.h"

VirtualTimeLoop::VirtualTimeLoop(SimClock& clock, QObject* parent) : QObject(parent), m_clock(clock) {
    // A zero-interval timer fires once the loop has handled what was posted.
    m_idle.setInterval(0);
    connect(&m_idle, &QTimer::timeout, this, [this] {
        // With nothing scheduled, wait a little for outside work (a reply, a
        // window event) rather than spin.
        m_idle.setInterval(step() ? 0 : 10);
    });
}

void VirtualTimeLoop::start() { m_idle.start(); }

void VirtualTimeLoop::stop() { m_idle.stop(); }

bool VirtualTimeLoop::step() {
    m_clock.runPending();
    const auto due = m_clock.nextDue();
    if (!due) return false;
    m_clock.advance(std::max(0.0, *due - m_clock.monotonic()));
    return true;
}
