#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QPointF>
#include <QRectF>

// A square picture turned about its vertical centre line and seen in
// perspective, sampled here rather than by Qt's projective transform.
//
// Why: Qt (6.4) samples a projective drawing per pixel in floating point and
// hands the work to its painting pool, which on a busy or single core costs
// a cover flip most of its frame. Turned about a vertical axis, every
// column of the picture stays a vertical line on screen, only shifted and
// stretched, so each device column reads one source column (between two,
// blended) at a steady vertical step, which is cheap to do on this thread.
namespace TurnedImage {

// The turn in device pixels: `image` holds the upright face, `pixelsPerPoint`
// of its pixels to a point, and is `side` points wide; on the device its
// centre lies at `centre` with `scale` device pixels to a point. It turns by
// `angle` degrees, the eye `eye` points in front of it. A point (x, y) of the
// face, from its centre in points, lands at (x·cos θ, y) / (1 + x·sin θ / eye).
struct Turn {
    double side = 0;
    double angle = 0;
    double eye = 1;
    double scale = 1;
    QPointF centre;
};

// The turned face drawn into a picture of its bounds on the device, with
// `origin` set to where its top-left pixel lies there. Sampled bilinearly;
// its side edges are cut by how much of each device column they cover, its
// top and bottom blend into the transparent outside. Empty when the face is
// edge-on or `image` is empty.
QImage render(const QImage& image, const Turn& turn, QPoint& origin);

// Draws `image`, a picture of `square` (in the painter's present
// coordinates) at the painter's device scale, turned by `angle` degrees about
// the square's vertical centre line with the eye `eye` points in front. Only
// a painter that shifts and scales alike in both directions can be drawn
// through this way; for any other it draws nothing and returns false.
bool draw(QPainter& painter, const QImage& image, const QRectF& square, double angle, double eye);

}  // namespace TurnedImage
