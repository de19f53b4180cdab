#pragma once

#include "lockscreen/scenes/VinylRecord.h"
#include "ui/paint/GaussianBlur.h"

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>

#include <optional>

class LockScreenArtwork;

// Paints a VinylRecord. What never changes at one size (the disc's gradient
// with its shadow, the grooves and the inner ring, the disc's glow, the
// sheen, the tonearm with its shadow, the sleeve's shadow) is drawn once per
// (diameter, device pixels per point) and kept; a frame only places those
// pictures, turned and scaled, and draws the two covers. Main thread (one
// per view).
class VinylPainter {
public:
    // Draws `record` with its whole group centred at `centre` as it looks at
    // frame time t with the beat at `level` (0…1); the sleeve and the label
    // come from `artwork`.
    void paint(QPainter& painter, const VinylRecord& record, QPointF centre, double t, double level,
               LockScreenArtwork& artwork);

    // Whether the pictures for this diameter at `scale` pixels per point are kept.
    bool keeps(double diameter, double scale) const;
    // Drops them, so the next frame draws them again.
    void forget() { m_layers.reset(); }

private:
    // Each picture with the rectangle it covers, in points about the
    // record's centre (the arm's about its square's top-left corner, the
    // sleeve shadow's about the sleeve's).
    struct Layers {
        double diameter = 0;
        double scale = 0;
        // The disc's body is the same whichever way it turns, so it is
        // drawn unturned; its shadow, a blurred circle, is moved by the
        // turned drop instead of turned. The glow covers both.
        QRectF discArea;
        QRectF bodyArea;
        QImage body;
        QRectF shadowArea;
        QImage shadow;
        GaussianBlur::Blurred glow;
        // The sheen's two highlights, cut from its band: the rest is clear.
        QRectF sheenAreas[2];
        QImage sheens[2];
        QRectF spindleArea;
        QImage spindle;
        QRectF armArea;
        QImage arm;
        GaussianBlur::Blurred sleeveShadow;
    };

    void build(double side, double scale);

    std::optional<Layers> m_layers;
};
