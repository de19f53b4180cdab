#pragma once

#include "platform/input/ScrollEvent.h"

// One scroll as a view sees it: the vertical delta and where a trackpad
// gesture stands, without the device's other details.
struct ScrollInput {
    using Phase = ScrollEvent::Phase;
    Phase phase = Phase::none;
    // The glide after the fingers lifted.
    bool momentum = false;
    // Positive: scrolled up (away from the user). In points when precise,
    // otherwise in wheel notches.
    double deltaY = 0;
    // A trackpad or smooth mouse, not a wheel that moves in line steps.
    bool precise = false;

    static ScrollInput of(const ScrollEvent& event) {
        return {event.phase, event.momentum, event.deltaY, event.hasPreciseDeltas};
    }
};
