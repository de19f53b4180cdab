#pragma once

#include <QDateTime>

class Clock;

// A frame's time: seconds since 1 January 2001, 00:00 UTC, the epoch the
// island's clock-driven animations (spinning ring, sway, marquee) count from,
// so two views drawn at the same moment move in step.
namespace FrameTime {

double of(const QDateTime& time);
QDateTime toDateTime(double t);
// The clock's present moment.
double now(const Clock& clock);

}  // namespace FrameTime
