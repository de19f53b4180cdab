#pragma once

#include "platform/Clock.h"
#include "platform/input/Pointer.h"

#include <optional>

// The pointer as tests and scenarios move it and click with it, and, in the
// program, as Qt's cursor moves it (read when PointerFollower says it may
// have moved).
class SimPointer final : public Pointer {
    Q_OBJECT
public:
    using Pointer::Pointer;
    ~SimPointer() override { m_polling.cancel(); }

    QPointF location() const override { return m_location; }
    bool canWatchClicks() const override { return m_canWatchClicks; }
    void enableClickWatch() override;

    // Moves the pointer; announces it when the location changes.
    void moveTo(const QPointF& location);
    // Qt sees no clicks outside the program's own windows, so the program
    // can't watch them; the simulated desktop can.
    void setCanWatchClicks(bool can) { m_canWatchClicks = can; }
    // The left or right button went down at a global point (y up); while
    // the click watch is off the pointer only moves there.
    void press(const QPointF& location, bool rightButton);
    // The system switches the click watch off for `reason` and says so.
    void disableClickWatch(quint32 reason);
    bool isClickWatchEnabled() const { return m_clickWatchEnabled; }
    // How often the click watch was switched back on.
    int clickWatchEnables() const { return m_clickWatchEnables; }

    // Follows Qt's cursor, read every `seconds` on `clock`, whether or not
    // it moves. Reading it costs a round trip to the display server.
    void followQt(Clock& clock, double seconds);
    void stopFollowingQt();
    // Reads Qt's cursor once; only a real movement of it moves the pointer,
    // so a pointer placed by a scenario stays until the cursor itself moves.
    void readCursor();

private:
    QPointF m_location;
    bool m_canWatchClicks = true;
    bool m_clickWatchEnabled = true;
    int m_clickWatchEnables = 0;
    TimerHandle m_polling;
    std::optional<QPointF> m_lastPolled;
};
