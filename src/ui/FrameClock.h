#pragma once

#include <optional>

class Clock;

// The time of an island's frames. A frame is drawn at the wall clock's moment
// (FrameTime: what a card shows is measured against it, a timer's end or a
// track's position), while what moves keeps the monotonic clock's pace: when
// the wall clock is moved (by the user, or a time service stepping it), now()
// follows it and the step is reported once, so that an animation started
// before it can move its start by the same step and carry on as if nothing
// had happened.
class FrameClock {
public:
    explicit FrameClock(const Clock& clock) : m_clock(clock) {}

    // The present moment in seconds since 2001.
    double now() const;
    // How far the wall clock has been moved against the monotonic one since
    // the last call (0 when it has not), in seconds.
    double wallClockMoved();
    // The same, with the present moment just read by now().
    double wallClockMoved(double now);
    // The monotonic clock's seconds.
    double monotonic() const;

    // Differences smaller than this are the two clocks' rounding and slewing,
    // not a step: they are left to add up until they reach it.
    static constexpr double kStep = 0.05;

private:
    const Clock& m_clock;
    std::optional<double> m_offset;  // wall − monotonic when last noted
};
