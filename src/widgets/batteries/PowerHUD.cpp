/*
 * Paints the charging card from one power reading: a battery symbol in a fixed column on the left
 * and one or two lines of text beside it. The registered painter builds a short-lived PowerHUD
 * from the content for each paint, so nothing is kept between frames. Both halves are centred on
 * the slot's vertical middle, and the symbol's colour and fill come from the same reading as the
 * text.
 */
#include "widgets/batteries/PowerHUD.h"

#include "model/CardRegistry.h"
#include "ui/Palette.h"
#include "ui/paint/ContinuousRect.h"
#include "ui/text/TextLine.h"

#include <QPainterPath>

#include <algorithm>

namespace {

// The desktop's own green and red, as its symbols use them.
const QColor kPowerGreen = QColor::fromRgbF(0.204f, 0.780f, 0.349f);
const QColor kPowerRed = QColor::fromRgbF(1.0f, 0.231f, 0.188f);

constexpr double kPowerSymbolPoints = 23;
constexpr double kPowerHeadlinePoints = 13;
constexpr double kPowerDetailPoints = 10.5;
constexpr double kPowerLineSpacing = 1;

}  // namespace

void PowerHUD::addTo(CardRegistry& cards) {
    cards.add<IslandContent::Power>([](QPainter& painter, const IslandContent::Power& content, const QRectF& slot,
                                       double, HitRegions*) { PowerHUD(content.reading).paint(painter, slot); });
}

QColor PowerHUD::symbolColour(const PowerReading& reading) {
    // Charging is tested first, so a battery at 10 % on charge is green, not red.
    if (reading.isCharging) return kPowerGreen;
    if (reading.charge <= 0.15) return kPowerRed;
    return Palette::withOpacity(Palette::text(), 0.85);
}

QString PowerHUD::headline(const PowerReading& reading) {
    return QStringLiteral("%1%  \u00b7  %2").arg(reading.percent()).arg(reading.stateWord());
}

void PowerHUD::paint(QPainter& painter, const QRectF& slot) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double left = slot.left() + kPadding;
    battery(painter, QPointF(left + kSymbolWidth / 2, slot.center().y()));

    const QFont headFont = TextLine::font(painter, kPowerHeadlinePoints, QFont::DemiBold);
    const QFont detailFont = TextLine::font(painter, kPowerDetailPoints, QFont::Normal);
    const auto detail = m_reading.detail();
    const double headHeight = TextLine::height(painter, headFont);
    const double detailHeight = detail ? TextLine::height(painter, detailFont) : 0;
    // The line gap counts only when there is a detail line, so a lone headline sits exactly in the
    // middle.
    const double total = headHeight + (detail ? kPowerLineSpacing + detailHeight : 0);
    const double textLeft = left + kSymbolWidth + kSpacing;
    // A slot too narrow for the symbol and paddings gives width 0 rather than a negative
    // rectangle.
    const double width = std::max(0.0, slot.right() - kPadding - textLeft);
    double y = slot.center().y() - total / 2;
    TextLine::draw(painter, QRectF(textLeft, y, width, headHeight), headline(m_reading), headFont, Palette::text(),
                   Qt::AlignLeft);
    if (detail) {
        y += headHeight + kPowerLineSpacing;
        TextLine::draw(painter, QRectF(textLeft, y, width, detailHeight), *detail, detailFont,
                       Palette::withOpacity(Palette::text(), 0.6), Qt::AlignLeft);
    }
    painter.restore();
}

// A battery outline filled to the charge, with a bolt across it while charging.
void PowerHUD::battery(QPainter& painter, QPointF centre) const {
    const QColor colour = symbolColour(m_reading);
    const double bodyWidth = kPowerSymbolPoints * 1.15, bodyHeight = kPowerSymbolPoints * 0.55;
    // The body is 26.45 by 12.65 points. Moving it left by 1.5 makes room for the tip, which ends
    // 3.2 past its right edge: together they span about -14.7 to +14.9 around the centre, inside
    // the 32-point column.
    const QRectF body(centre.x() - bodyWidth / 2 - 1.5, centre.y() - bodyHeight / 2, bodyWidth, bodyHeight);
    painter.save();
    painter.setPen(QPen(colour, 1.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ContinuousRect::path(body, bodyHeight * 0.3));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const QRectF tip(body.right() + 1.2, centre.y() - bodyHeight * 0.18, 2, bodyHeight * 0.36);
    painter.drawRoundedRect(tip, 1, 1);
    // Half of the 1.6 pen lies inside the body's edge, so an inset of 2.6 leaves a 1.8-point gap
    // between outline and fill.
    const QRectF inner = body.adjusted(2.6, 2.6, -2.6, -2.6);
    // The reading's charge may lie outside 0 to 1, and the clamp keeps the fill within the
    // outline. The inner width is 21.25, so a charge of 0.8 fills 17 points.
    const double fill = std::clamp(m_reading.charge, 0.0, 1.0) * inner.width();
    if (fill > 0) painter.drawPath(ContinuousRect::path(QRectF(inner.topLeft(), QSizeF(fill, inner.height())), 1.5));
    if (m_reading.isCharging) {
        // The bolt is cut out of the fill by a dark outline so it reads on any charge.
        QPainterPath bolt;
        // Slightly taller than the body (about 13.3 against 12.65), so the bolt's ends reach past
        // the outline.
        const double h = bodyHeight * 1.05, w = h * 0.55;
        const QPointF c = body.center();
        // The last three points mirror the first three through the centre; change them in pairs to
        // keep the bolt symmetrical.
        bolt.moveTo(c.x() + w * 0.15, c.y() - h / 2);
        bolt.lineTo(c.x() - w * 0.45, c.y() + h * 0.08);
        bolt.lineTo(c.x() - w * 0.02, c.y() + h * 0.08);
        bolt.lineTo(c.x() - w * 0.15, c.y() + h / 2);
        bolt.lineTo(c.x() + w * 0.45, c.y() - h * 0.08);
        bolt.lineTo(c.x() + w * 0.02, c.y() - h * 0.08);
        bolt.closeSubpath();
        painter.setPen(QPen(Qt::black, 1.4));
        painter.setBrush(colour);
        painter.drawPath(bolt);
    }
    painter.restore();
}
