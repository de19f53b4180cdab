#include "lockscreen/scenes/VisualizerPainter.h"

#include "ui/GaussianBlur.h"

#include <QImage>
#include <QLineF>
#include <QVarLengthArray>

#include <cmath>

namespace VisualizerPainter {

void paint(QPainter& painter, const VisualizerRing& ring, QPointF centre, double t, double level) {
    if (!(ring.side > 0) || ring.count <= 0) return;
    const std::vector<double> heights = ring.heights(t, level);
    QVarLengthArray<QLineF, 128> bars;
    const double r0 = ring.innerRadius();
    for (int i = 0; i < ring.count; ++i) {
        const double a = ring.angle(i), c = std::cos(a), s = std::sin(a);
        const double r1 = r0 + heights[std::size_t(i)] * ring.side;
        bars.append(QLineF(centre + QPointF(r0 * c, r0 * s), centre + QPointF(r1 * c, r1 * s)));
    }
    const double width = ring.lineWidth();
    const auto stroke = [&](QPainter& p, const QColor& colour) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        p.drawLines(bars.constData(), int(bars.size()));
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
        tint.fillRect(glow.image.rect(), colour);
    }
    GaussianBlur::place(painter, glow, canvas.topLeft());

    painter.save();
    QColor colour = ring.colour;
    colour.setAlphaF(colour.alphaF() * 0.9f);
    stroke(painter, colour);
    painter.restore();
}

}  // namespace VisualizerPainter
