/*
 * Paints one pip of the battery card, from left to right: an optional label, an outlined bar with
 * its fill, and the percentage. width() and paint() add up the same parts, and the card uses
 * width() to place the next pip, so a change to one needs the same change in the other. Label and
 * number are drawn with the painter's fonts but spaced by the measurer's.
 */
#include "widgets/batteries/BatteryPip.h"

#include "ui/Palette.h"
#include "ui/paint/ContinuousRect.h"
#include "ui/text/TextLine.h"
#include "ui/text/TextMeasurer.h"

#include <QFontMetricsF>

#include <algorithm>

namespace {

// The desktop's orange, as its symbols use it.
const QColor kOrange = QColor::fromRgbF(1.0f, 0.584f, 0.0f);

QFont pipLabelFont() { return TextMeasurer::systemFont(BatteryPip::kLabelPoints, QFont::DemiBold); }
QFont pipNumberFont() { return TextMeasurer::systemFont(BatteryPip::kNumberPoints, QFont::Medium); }

// A text at its ideal size: never cut short, whatever the device's fonts say.
void drawPipText(QPainter& painter, double left, double centreY, const QString& text, const QFont& font,
                 const QColor& colour) {
    // Takes the wider of the measurer's width and the painting device's, so the text fits by
    // either measure.
    const double measured = TextMeasurer::current().width(text, font);
    const double drawn = QFontMetricsF(font, painter.device()).horizontalAdvance(text);
    const double height = TextLine::height(painter, font);
    TextLine::draw(painter, QRectF(left, centreY - height / 2, std::max(measured, drawn) + 1, height), text, font,
                   colour, Qt::AlignLeft);
}

}  // namespace

QColor BatteryPip::levelColour(int percent) {
    if (percent <= 10) return Palette::failure();
    if (percent <= 20) return kOrange;
    return Palette::text();
}

// 100 gives 18, the bar's 20 less the inset on both sides; 47 gives 8.46; 5 would give 0.9 and is
// raised to 2.
double BatteryPip::fillWidth(int percent) { return std::max(2.0, double(percent) * 18.0 / 100.0); }

QString BatteryPip::number(int percent) { return QString::number(percent) + QLatin1Char('%'); }

double BatteryPip::width() const {
    const TextMeasurer& measure = TextMeasurer::current();
    double width = kBarWidth + kSpacing + measure.width(number(m_percent), pipNumberFont());
    if (!m_label.isEmpty()) width += measure.width(m_label, pipLabelFont()) + kSpacing;
    return width;
}

void BatteryPip::paint(QPainter& painter, double left, double centreY) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    double x = left;
    if (!m_label.isEmpty()) {
        const QFont font = TextLine::font(painter, kLabelPoints, QFont::DemiBold);
        drawPipText(painter, x, centreY, m_label, font, Palette::withOpacity(Palette::text(), 0.45));
        // Advances by the measured width, as width() does, and not by the width drawn.
        x += TextMeasurer::current().width(m_label, pipLabelFont()) + kSpacing;
    }
    const QColor colour = levelColour(m_percent);
    const QRectF outline(x, centreY - kBarHeight / 2, kBarWidth, kBarHeight);
    // The stroke is centred on the outline's edge, as a stroked shape is drawn.
    painter.setBrush(Qt::NoBrush);
    // Half of the one-point stroke falls inside the outline and the fill starts one point in,
    // which leaves a gap of half a point.
    painter.setPen(QPen(Palette::withOpacity(Palette::text(), 0.3), 1));
    painter.drawPath(ContinuousRect::path(outline, 2));
    painter.setPen(Qt::NoPen);
    // Grows from the left edge; the height of 8 in a bar of 10 leaves one point above and below.
    const QRectF fill(x + kInset, centreY - kFillHeight / 2, fillWidth(m_percent), kFillHeight);
    painter.fillPath(ContinuousRect::path(fill, 1), colour);
    x += kBarWidth + kSpacing;
    drawPipText(painter, x, centreY, number(m_percent), TextLine::font(painter, kNumberPoints, QFont::Medium), colour);
    painter.restore();
}
