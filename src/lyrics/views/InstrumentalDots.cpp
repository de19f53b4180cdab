/*
 * Computes three dots from the row and the frame time, then paints them as filled circles. It
 * holds no animation state, so a repaint at the same time gives the same dots.
 */
#include "lyrics/views/InstrumentalDots.h"

#include "ui/Palette.h"

#include <cmath>

std::array<InstrumentalDots::Dot, 3> InstrumentalDots::dots(const QRectF& row, double t) const {
    std::array<Dot, 3> dots;
    for (int n = 0; n < 3; ++n) {
        Dot& dot = dots[size_t(n)];
        // Centres lie 2.5, 12.5 and 22.5 from the row's left edge, so unscaled dots fill kWidth =
        // 25 exactly.
        dot.centre = QPointF(row.left() + kDiameter / 2 + n * (kDiameter + kSpacing), row.center().y());
        if (m_active) {
            // Runs from 0 to 1, so opacity spans 0.3 to 0.85 and scale 0.85 to 1.1. Each dot
            // follows the one before by 0.6 / 2.2, about 0.27 seconds.
            const double wave = (std::sin(2.2 * t - 0.6 * n) + 1) * 0.5;
            dot.opacity = 0.3 + 0.55 * wave;
            dot.scale = 0.85 + 0.25 * wave;
        } else {
            dot.opacity = 0.22;
            dot.scale = 0.85;
        }
    }
    return dots;
}

void InstrumentalDots::paint(QPainter& painter, const QRectF& row, double t) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const Dot& dot : dots(row, t)) {
        const double r = kDiameter / 2 * dot.scale;
        painter.setBrush(Palette::withOpacity(Palette::text(), dot.opacity));
        painter.drawEllipse(dot.centre, r, r);
    }
    painter.restore();
}
