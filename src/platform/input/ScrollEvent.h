#pragma once

class QWheelEvent;

// One scroll-wheel or trackpad event as the desktop reports it.
struct ScrollEvent {
    double deltaY = 0;                // positive: scrolled up (away from the user)
    bool hasPreciseDeltas = false;    // a trackpad or Magic Mouse, not a wheel with line steps
    bool invertedFromDevice = false;  // natural scrolling
    // Where a trackpad gesture is: fingers down, moving, lifted; and whether
    // the event is the glide after the fingers lifted.
    enum class Phase { none, began, changed, ended, cancelled };
    Phase phase = Phase::none;
    bool momentum = false;

    // Qt's wheel event: pixel deltas (points) when the device gives them,
    // otherwise notches of the wheel (120 eighths of a degree each); Qt's
    // momentum phase is the glide, reported with no gesture phase.
    static ScrollEvent from(const QWheelEvent& event);
};
