#pragma once

#include <QPainter>
#include <QRectF>

// The spinning ring of a running face scan, 58 × 58 points: a faint full
// circle, an accent quarter turning once a second clockwise, and the face
// symbol swaying ±2.5 points every 1.2 s. A pure function of the frame time.
struct ScanRing {
    static constexpr double kSide = 58;

    // The sideways sway of the face symbol at frame time t.
    static double sway(double t);
    // The angle of the quarter's start at frame time t, degrees clockwise from 3 o'clock.
    static double rotation(double t);

    // Draws the ring centred in `frame`.
    static void paint(QPainter& painter, const QRectF& frame, double t);
};
