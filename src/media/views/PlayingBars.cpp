/*
 * Draws the bars as a centred row of rounded rectangles, each height worked out afresh from the
 * frame time, so nothing is kept between frames.
 */
#include "media/views/PlayingBars.h"

#include "ui/Palette.h"

#include <cmath>

double PlayingBars::height(int i, double t) const {
    if (!m_isPlaying) return kPausedHeight;
    // The 1.3 i term shifts each bar's phase, so the crest travels along the row.
    return 4 + 4.5 * (1 + std::sin(1.3 * i + 5.5 * t));
}

void PlayingBars::paint(QPainter& painter, const QRectF& frame, double t) const {
    const double rowWidth = kCount * kWidth + (kCount - 1) * kSpacing;
    const double left = frame.center().x() - rowWidth / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::accent());
    for (int i = 0; i < kCount; ++i) {
        const double h = height(i, t);
        // Centred vertically, so a bar grows both ways from the middle.
        const QRectF bar(left + i * (kWidth + kSpacing), frame.center().y() - h / 2, kWidth, h);
        painter.drawRoundedRect(bar, kWidth / 2, kWidth / 2);
    }
    painter.restore();
}
