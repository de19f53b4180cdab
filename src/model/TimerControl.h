#pragma once

// What the island's timer views may ask of the timer. The setter's buttons and
// the running timer's controls arrive with the timer engine; until then the
// link only tells the views that timers exist.
class TimerControl {
public:
    virtual ~TimerControl() = default;
};
