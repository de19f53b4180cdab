/*
 * Detects wall clock steps by comparing its offset from the monotonic clock with the offset last
 * kept.
 */
#include "ui/FrameClock.h"

#include "platform/Clock.h"
#include "ui/FrameTime.h"

#include <cmath>

double FrameClock::now() const { return FrameTime::now(m_clock); }

double FrameClock::monotonic() const { return m_clock.monotonic(); }

double FrameClock::wallClockMoved() { return wallClockMoved(now()); }

double FrameClock::wallClockMoved(double now) {
    const double offset = now - monotonic();
    if (!m_offset) {
        m_offset = offset;
        return 0;
    }
    const double step = offset - *m_offset;
    // The kept offset stays: two drifts of 0.03 are reported together as 0.06.
    if (std::abs(step) < kStep) return 0;
    m_offset = offset;
    return step;
}
