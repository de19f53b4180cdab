#pragma once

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
};
