#pragma once

#include <QObject>
#include <QPointF>
#include <optional>

#include "platform/Clock.h"

// The mouse pointer as the island needs it: where it is on the desktop, in
// the desktop's global screen coordinates (origin at the bottom-left of the
// first screen, y up), and the clicks a listen-only tap would see anywhere on
// the desktop.
//
// The program follows Qt's cursor by polling it; tests and scenarios move the
// pointer and click themselves. Clicks on the program's own windows reach
// those windows as their own events, not through here.
class Pointer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Pointer() override { m_polling.cancel(); }

    QPointF location() const { return m_location; }
    // Moves the pointer; announces it when the location changes.
    void moveTo(const QPointF& location);

    // Whether a listen-only tap for clicks anywhere on the desktop can be
    // made. Qt sees no clicks outside the program's own windows, so the
    // program can't; the simulated desktop can.
    bool canWatchClicks() const { return m_canWatchClicks; }
    void setCanWatchClicks(bool can) { m_canWatchClicks = can; }
    // Simulation: the left or right button went down at a global point (y up).
    void press(const QPointF& location, bool rightButton);

    // The program: follows Qt's cursor, read every `seconds` on `clock`.
    // Reading it costs a round trip to the display server, so it is polled
    // only as often as hover needs, never on every event.
    void followQt(Clock& clock, double seconds);
    void stopFollowingQt();

signals:
    // Mouse moved or dragged, anywhere on the desktop.
    void moved(QPointF location);
    // A left or right mouse-down anywhere on the desktop (only where clicks
    // can be watched).
    void pressed(QPointF location, bool rightButton);

private:
    void poll();

    QPointF m_location;
    bool m_canWatchClicks = true;
    TimerHandle m_polling;
    std::optional<QPointF> m_lastPolled;
};
