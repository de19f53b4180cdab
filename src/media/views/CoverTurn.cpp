#include "media/views/CoverTurn.h"

#include <algorithm>
#include <cmath>
#include <numbers>

double CoverTurn::progress(double elapsed) {
    const double t = std::clamp(elapsed / kDuration, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

CoverTurn CoverTurn::at(CoverStyle style, int direction, double side, double p) {
    const double dir = direction < 0 ? -1 : 1;
    CoverTurn turn;
    switch (style) {
    case CoverStyle::flip:
        // One face at a time: the old one turns to edge-on, the new one turns
        // in from edge-on.
        turn.outgoing = {p < 0.5, dir * 180 * p, 1, 1, 0};
        turn.incoming = {p >= 0.5, dir * (180 * p - 180), 1, 1, 0};
        break;
    case CoverStyle::crossfade:
        turn.outgoing = {true, 0, 1 - p, 1 + 0.06 * p, 0};
        turn.incoming = {true, 0, p, 0.94 + 0.06 * p, 0};
        break;
    case CoverStyle::slide: {
        const double d = dir * side;
        turn.outgoing = {true, 0, 1, 1, -d * p};
        turn.incoming = {true, 0, 1, 1, d * (1 - p)};
        turn.clipped = true;
        break;
    }
    }
    return turn;
}

QTransform CoverTurn::perspective(double angle, double side, QPointF centre) {
    const double radians = angle * std::numbers::pi / 180;
    const double eye = side / kPerspective;
    // Relative to the centre, a point (x, y) of the face turns to depth
    // −x·sin θ and projects to (x·cos θ, y) / (1 + x·sin θ / eye).
    const QTransform turn(std::cos(radians), 0, std::sin(radians) / eye, 0, 1, 0, 0, 0, 1);
    return QTransform::fromTranslate(-centre.x(), -centre.y()) * turn *
           QTransform::fromTranslate(centre.x(), centre.y());
}
