/*
 * Turns Qt's wheel event into a ScrollEvent, whose deltaY counts pixels or wheel notches, as
 * hasPreciseDeltas tells; only vertical movement is kept.
 */
#include "platform/input/ScrollEvent.h"

#include <QWheelEvent>

ScrollEvent ScrollEvent::from(const QWheelEvent& event) {
    ScrollEvent scroll;
    if (!event.pixelDelta().isNull()) {
        scroll.hasPreciseDeltas = true;
        scroll.deltaY = event.pixelDelta().y();
    } else {
        // Half a notch down, an angle delta of -60, gives -0.5.
        scroll.deltaY = event.angleDelta().y() / 120.0;
    }
    scroll.invertedFromDevice = event.inverted();
    switch (event.phase()) {
    case Qt::ScrollBegin: scroll.phase = Phase::began; break;
    case Qt::ScrollUpdate: scroll.phase = Phase::changed; break;
    case Qt::ScrollEnd: scroll.phase = Phase::ended; break;
    case Qt::ScrollMomentum: scroll.momentum = true; break;
    case Qt::NoScrollPhase: break;
    }
    return scroll;
}
