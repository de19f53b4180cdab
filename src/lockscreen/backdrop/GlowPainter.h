#pragma once

#include "lockscreen/backdrop/GlowLayout.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRectF>
#include <QSize>

#include <cstdint>
#include <optional>
#include <vector>

// Draws an edge glow: an angular gradient of the colours (the first again at
// the end, so the sweep closes without a seam) around the layout's centre,
// through three strokes of its path, bottom first: a haze 26 points wide
// blurred by 26, a glow 8 wide blurred by 5 and a sharp core line 2 wide,
// all with round caps and joins.
//
// The strokes depend only on the screens and the size drawn at, so they are
// made once per (layout, pixel size) and kept: each frame then only turns
// the gradient over the pixels they reach. As the three layers carry the
// same colour at every pixel, they composite to that colour at the combined
// coverage 1 − (1 − a₁)(1 − a₂)(1 − a₃); and as the gradient varies slowly
// across a blur's reach, the blurred layer is the gradient through the
// blurred stroke. Main thread (one per view).
class GlowPainter {
public:
    struct Layer {
        double width;
        double blur;
    };
    static constexpr Layer kLayers[] = {{26, 26}, {8, 5}, {2, 0}};

    // Draws the glow over `frame` (the screen, scaled to it) with the
    // gradient starting at `angle` degrees, turning clockwise on screen from
    // 3 o'clock, as the colours sweep.
    void paint(QPainter& painter, const QRectF& frame, const GlowLayout& layout, const QList<QColor>& colours,
               double angle);

    // The glow alone at `pixels`, the screen stretched to it (premultiplied
    // ARGB; clear away from the edges). Valid until the next call.
    const QImage& frame(const GlowLayout& layout, QSize pixels, const QList<QColor>& colours, double angle);

    // Drops the kept strokes, so the next frame makes them again.
    void forget() { m_masks.reset(); }
    // Whether the strokes for this layout and size are kept.
    bool keeps(const GlowLayout& layout, QSize pixels) const;

    // Entries of the gradient's colour table around the circle.
    static constexpr int kSteps = 2048;

private:
    struct Masks {
        GlowLayout layout;
        QSize pixels;
        // The pixels the glow reaches: their offset in the image, their
        // angle around the centre (in table steps) and their coverage.
        std::vector<std::uint32_t> offsets;
        std::vector<std::uint16_t> angles;
        std::vector<std::uint8_t> coverage;
        // Nothing is drawn farther than this many pixels from every edge.
        int margin = 0;
    };

    void build(const GlowLayout& layout, QSize pixels);
    void fillTable(const QList<QColor>& colours);

    std::optional<Masks> m_masks;
    QImage m_image;
    // Where each stroke's layers are drawn while the strokes are made: kept,
    // so a rebuild reuses memory already mapped.
    std::vector<std::uint32_t> m_scratch;
    QList<QColor> m_tableColours;
    std::vector<QRgb> m_table;
};
