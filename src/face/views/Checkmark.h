#pragma once

#include <QPainter>
#include <QPainterPath>
#include <QRectF>

// The outline of a check mark in a rectangle: an open path of two strokes.
struct CheckShape {
    static QPainterPath path(const QRectF& r);
};

// The recognised face's check mark: it waits 0.15 s after the phase began,
// then draws itself over 0.4 s, fast at first and slowing to the end, and
// stays complete. Accent stroke 4 points wide in a 36 × 36 frame, centred in
// 58 × 58.
struct Checkmark {
    static constexpr double kSide = 58;
    static constexpr double kMarkSide = 36;

    double start = 0;  // frame time of the phase change

    // The drawn fraction `elapsed` seconds after the start.
    static double fraction(double elapsed);

    void paint(QPainter& painter, const QRectF& frame, double t) const;
};

// The part of an open polyline path from its start up to `fraction` of its length.
QPainterPath trimmedPath(const QPainterPath& path, double fraction);
