/*
 * Strokes a check mark that grows with time: fraction() turns the seconds since start into a share
 * of the whole, and trimmedPath() cuts the outline to that share of its length before paint()
 * strokes it.
 */
#include "face/views/Checkmark.h"

#include "ui/Palette.h"

#include <QLineF>

#include <algorithm>

QPainterPath CheckShape::path(const QRectF& r) {
    const double w = r.width();
    const double h = r.height();
    QPainterPath p;
    p.moveTo(r.left() + 0.1 * w, r.top() + 0.52 * h);
    p.lineTo(r.left() + 0.4 * w, r.top() + 0.8 * h);
    p.lineTo(r.right() - 0.08 * w, r.top() + 0.2 * h);
    return p;
}

double Checkmark::fraction(double elapsed) {
    const double x = (elapsed - 0.15) / 0.4;
    // Negated so that NaN ends here too. Past it, 0.35 s gives x = 0.5, u = 0.5 and a fraction of
    // 0.75.
    if (!(x > 0)) return 0;
    const double u = 1 - std::min(x, 1.0);
    return 1 - u * u;
}

void Checkmark::paint(QPainter& painter, const QRectF& frame, double t) const {
    const double p = fraction(t - start);
    if (p <= 0) return;
    const QPointF c = frame.center();
    const QRectF mark(c.x() - kMarkSide / 2, c.y() - kMarkSide / 2, kMarkSide, kMarkSide);
    QPen pen(Palette::accent(), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.strokePath(trimmedPath(CheckShape::path(mark), p), pen);
    painter.restore();
}

QPainterPath trimmedPath(const QPainterPath& path, double fraction) {
    QPainterPath out;
    if (path.elementCount() == 0 || fraction <= 0) return out;
    double total = 0;
    for (int i = 1; i < path.elementCount(); ++i)
        total += QLineF(QPointF(path.elementAt(i - 1)), QPointF(path.elementAt(i))).length();
    double left = std::min(fraction, 1.0) * total;
    out.moveTo(path.elementAt(0));
    // Strokes of 10 and 30 at fraction 0.5 leave 20 to draw: the first goes in whole, the second
    // is cut a third of the way.
    for (int i = 1; i < path.elementCount() && left > 0; ++i) {
        const QLineF segment(QPointF(path.elementAt(i - 1)), QPointF(path.elementAt(i)));
        // A segment of length zero is taken here, so the division below never meets it.
        if (segment.length() <= left) {
            out.lineTo(segment.p2());
            left -= segment.length();
        } else {
            out.lineTo(segment.pointAt(left / segment.length()));
            left = 0;
        }
    }
    return out;
}
