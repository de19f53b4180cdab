#pragma once

#include <QObject>
#include <QTimer>

class SimClock;

// Drives a virtual clock from Qt's event loop, for scripted runs that should
// go as fast as the machine allows: whenever the loop has nothing else to do,
// the clock jumps to its next due timer and runs it. Window events, paints
// and queued calls still run between the jumps, in the order they arrive.
// Main thread only.
class VirtualTimeLoop : public QObject {
    Q_OBJECT
public:
    explicit VirtualTimeLoop(SimClock& clock, QObject* parent = nullptr);

    void start();
    void stop();

    // One idle turn: runs queued hops, then the next due timer(s). False
    // when nothing was scheduled.
    bool step();

private:
    SimClock& m_clock;
    QTimer m_idle;
};
