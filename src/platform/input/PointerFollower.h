#pragma once

#include "platform/Clock.h"

#include <QObject>

#include <memory>

class SimPointer;
class X11PointerMotion;

// Keeps the program's pointer where this desktop's cursor is, at the least
// cost the desktop allows, since an island sits idle almost all day:
// - on X11, reads the cursor only when XInput2 says it moved, at most every
//   kReadInterval while it moves, and once more after it stops; a resting
//   pointer costs nothing;
// - on the offscreen platform, not at all (scenarios move the pointer);
// - elsewhere, polls every kReadInterval while the pointer is within the
//   watched areas (the panels) plus kNearMargin, every kFarInterval while it
//   is farther away, and not at all while nothing is watched.
// Main thread.
class PointerFollower : public QObject {
    Q_OBJECT
public:
    enum class Mode { none, motionEvents, nearWatchedAreas };

    // Often enough for hover and its 0.14 s grace period on leaving.
    static constexpr double kReadInterval = 0.05;
    static constexpr double kNearMargin = 100;
    static constexpr double kFarInterval = 0.5;

    // Follows in the way Qt's platform (and, on X11, its server) allows: an
    // X11 server without XInput2 gets the nearWatchedAreas polling.
    PointerFollower(SimPointer& pointer, Clock& clock);
    // Follows in `mode`; in motionEvents, whoever knows of motion calls
    // cursorMoved().
    PointerFollower(SimPointer& pointer, Clock& clock, Mode mode);
    ~PointerFollower() override;

    Mode mode() const { return m_mode; }
    // The mode Qt's platform calls for.
    static Mode modeForPlatform();

    // The cursor may have moved (an X11 motion event, or a test's stand-in
    // for one): read it now, or once kReadInterval after the last reading.
    void cursorMoved();

private:
    void begin();
    void read();
    void schedulePoll();
    bool isNearWatchedArea() const;

    SimPointer& m_pointer;
    Clock& m_clock;
    Mode m_mode;
    std::unique_ptr<X11PointerMotion> m_motion;
    TimerHandle m_pending;
    double m_lastRead = -1e9;
};
