#include "lockscreen/scenes/VisualizerPainter.h"

#include "ui/paint/GaussianBlur.h"
#include "ui/paint/PolylineStroke.h"
#include "ui/paint/RowBands.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace VisualizerPainter {

void paint(QPainter& painter, const VisualizerRing& ring, QPointF centre, double t, double level) {
    if (!(ring.side > 0) || ring.count <= 0) return;
    const std::vector<double> heights = ring.heights(t, level);
    // The bars are drawn by the program's own stroker, band by band: as one
    // stroke of 64 lines, or even one by one, their edges make hundreds of
    // spans, which Qt hands to its thread pool and waits for.
    QList<PolylineStroke::Stroke> bars;
    bars.reserve(ring.count);
    const double r0 = ring.innerRadius();
    const double width = ring.lineWidth();
    double reach = r0;
    for (int i = 0; i < ring.count; ++i) {
        const double a = ring.angle(i), c = std::cos(a), s = std::sin(a);
        const double r1 = r0 + heights[std::size_t(i)] * ring.side;
        bars.append({{centre + QPointF(r0 * c, r0 * s), centre + QPointF(r1 * c, r1 * s)}, QColor(), 1, width, true});
        reach = std::max(reach, r1);
    }
    reach += width;
    const QRectF all(centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach);
    const auto stroke = [&bars, &all](QPainter& p, const QColor& colour) {
        for (PolylineStroke::Stroke& bar : bars) {
            bar.colour = colour;
            bar.opacity = p.opacity();
        }
        PolylineStroke::paint(p, all, bars);
    };

    const double half = ring.canvasSide() / 2;
    const QRectF canvas(centre.x() - half, centre.y() - half, 2 * half, 2 * half);
    // The glow: the bars' shape (at 0.9, as drawn) blurred white, then tinted.
    GaussianBlur::Blurred glow =
        GaussianBlur::render(painter, canvas, 14, [&](QPainter& p) { stroke(p, QColor::fromRgbF(1, 1, 1, 0.9f)); });
    {
        QPainter tint(&glow.image);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        QColor colour = ring.colour;
        colour.setAlphaF(colour.alphaF() * 0.7f);
        const QRect whole = glow.image.rect();
        RowBands::paint(
            tint, whole, [&](int) { tint.fillRect(whole, colour); }, 64);
    }
    GaussianBlur::place(painter, glow, canvas.topLeft());

    QColor colour = ring.colour;
    colour.setAlphaF(colour.alphaF() * 0.9f);
    stroke(painter, colour);
}

}  // namespace VisualizerPainter
