#pragma once

// What the island's timer card may ask of the one timer or alarm. Every call
// replaces or changes the countdown the model shows; none fails.
class TimerControl {
public:
    virtual ~TimerControl() = default;

    // A timer of that many minutes from now, replacing any countdown.
    virtual void start(double minutes) = 0;
    // An alarm for the next time the clock reads hour:minute (0…23, 0…59),
    // replacing any countdown.
    virtual void alarm(int hour, int minute) = 0;
    // Pauses a running countdown or resumes a paused one; nothing without one.
    virtual void togglePause() = 0;
    // Stops the countdown, its sound and its clean-up; the card returns to the setter.
    virtual void cancel() = 0;
};
