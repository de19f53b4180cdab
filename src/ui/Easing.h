#pragma once

// Animation curves as pure functions of the time elapsed since a change, so a
// frame at any moment can be drawn without replaying the frames before it.
// Each answers the progress from 0 (the old value) to 1 (the new one).
namespace Easing {

// A critically or under-damped spring released from rest: `response` is the
// period of the undamped oscillation in seconds, `dampingFraction` 1 settles
// without overshoot, below 1 overshoots a little. 0 before the change, exactly
// 1 once it has settled (see springSettled).
double spring(double elapsed, double response, double dampingFraction);
// Whether the spring is within a ten-thousandth of its end and stays there.
bool springSettled(double elapsed, double response, double dampingFraction);

// A cubic Bézier timing curve through (0,0), (x1,y1), (x2,y2), (1,1), over
// `duration` seconds; 0 before, 1 after.
double cubicBezier(double elapsed, double duration, double x1, double y1, double x2, double y2);
// The usual ease-in-out (0.42, 0, 0.58, 1).
double easeInOut(double elapsed, double duration);
// Constant speed over `duration` seconds.
double linear(double elapsed, double duration);

// a + (b − a) × p.
double mix(double a, double b, double p);

}  // namespace Easing
