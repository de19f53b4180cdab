/*
 * Reports a blink once openness dips and then recovers.
 */
#include "face/vision/BlinkDetector.h"

void BlinkDetector::update(double openness) {
    if (!openLevel) {
        openLevel = openness;
        return;
    }
    if (openness < 0.68 * *openLevel) {
        closed = true;
        return;
    }
    if (closed) blinked = true;
    // Closed frames never get here, so they cannot lower the threshold.
    openLevel = 0.9 * *openLevel + 0.1 * openness;
    closed = false;
}
