/*
 * Draws the scanning ring from the frame time alone: paint takes its angle from rotation and its
 * symbol offset from sway.
 */
#include "face/views/ScanRing.h"

#include "ui/Palette.h"
#include "ui/Symbols.h"

#include <QPainterPath>

#include <cmath>
#include <numbers>

double ScanRing::sway(double t) { return std::sin(2 * std::numbers::pi * t / 1.2) * 2.5; }

double ScanRing::rotation(double t) {
    // Only the fraction of the second counts: t = 2.25 leaves 0.25 turns, so 90 degrees.
    const double turns = t - std::floor(t);
    return turns * 360;
}

void ScanRing::paint(QPainter& painter, const QRectF& frame, double t) {
    const QPointF c = frame.center();
    // The size ignores the frame's; the 3-point pens straddle this radius, reaching 1.5 points
    // outside it.
    const double r = kSide / 2;
    const QRectF circle(c.x() - r, c.y() - r, 2 * r, 2 * r);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Palette::withOpacity(Qt::white, 0.12), 3, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(circle);
    // A quarter of the outline, starting at the rotation and running clockwise
    // (Qt's angles run counter-clockwise, hence the signs).
    QPainterPath quarter;
    quarter.arcMoveTo(circle, -rotation(t));
    quarter.arcTo(circle, -rotation(t), -90);
    painter.strokePath(quarter, QPen(Palette::accent(), 3, Qt::SolidLine, Qt::RoundCap));
    painter.restore();
    // Drawn after the restore, so under the caller's own painter settings.
    Symbols::draw(painter, QStringLiteral("faceid"), c + QPointF(sway(t), 0), 30, Palette::text());
}
