/*
 * Lays out and paints the headphones' battery card: a symbol on the left and, beside it, a stack
 * of text lines centred on the slot's height. paint() first measures the stack's parts, then walks
 * down them with the same heights and spacings, so the sum and the walk must be kept in step.
 * Below the name comes either the "Connected" line or the row of pips.
 */
#include "widgets/batteries/BatteryHUD.h"

#include "model/CardRegistry.h"
#include "ui/Palette.h"
#include "ui/Symbols.h"
#include "ui/text/TextLine.h"

#include <algorithm>

namespace {
constexpr double kBatteryNamePoints = 12;
constexpr double kBatteryConnectedPoints = 10;
}  // namespace

void BatteryHUD::addTo(CardRegistry& cards) {
    cards.add<IslandContent::Battery>([](QPainter& painter, const IslandContent::Battery& content, const QRectF& slot,
                                         double, HitRegions*) { BatteryHUD(content.reading).paint(painter, slot); });
}

bool BatteryHUD::isWired(const BatteryReading& reading) {
    return !reading.left && !reading.right && !reading.caseLevel;
}

// A left level of 80 alone gives one unlabelled pip; left 80 with case 50 gives "L" and "C". A
// right level alone still gets its "R".
QList<BatteryPip> BatteryHUD::pips(const BatteryReading& reading) {
    QList<BatteryPip> pips;
    if (reading.left) {
        // A device with one level only is not a pair: its pip needs no side.
        const bool single = !reading.right && !reading.caseLevel;
        pips.append(BatteryPip(single ? QString() : QStringLiteral("L"), *reading.left));
    }
    if (reading.right) pips.append(BatteryPip(QStringLiteral("R"), *reading.right));
    if (reading.caseLevel) pips.append(BatteryPip(QStringLiteral("C"), *reading.caseLevel));
    return pips;
}

void BatteryHUD::paint(QPainter& painter, const QRectF& slot) const {
    painter.save();
    const double left = slot.left() + kPadding;
    Symbols::draw(painter, m_reading.symbol(), QPointF(left + kSymbolWidth / 2, slot.center().y()), kSymbolPoints,
                  Palette::text());

    const QFont nameFont = TextLine::font(painter, kBatteryNamePoints, QFont::DemiBold);
    const QFont connectedFont = TextLine::font(painter, kBatteryConnectedPoints, QFont::Medium);
    // Being wired and having pips exclude each other, since both depend on whether any of the
    // three levels is present.
    const bool wired = isWired(m_reading);
    const QList<BatteryPip> row = pips(m_reading);
    const double nameHeight = TextLine::height(painter, nameFont);
    const double connectedHeight = wired ? TextLine::height(painter, connectedFont) : 0;
    // The taller of the bar and the number's line, so that neither reaches outside the row.
    const double rowHeight =
        row.isEmpty()
            ? 0
            : std::max({BatteryPip::kBarHeight,
                        TextLine::height(painter, TextLine::font(painter, BatteryPip::kNumberPoints, QFont::Medium))});
    // The stack's parts, each followed by the spacing when another comes.
    double total = nameHeight;
    if (wired) total += kLineSpacing + connectedHeight;
    if (!row.isEmpty()) total += kLineSpacing + rowHeight;

    const double textLeft = left + kSymbolWidth + kSpacing;
    // Kept at zero or more for a slot too narrow to hold any text.
    const double width = std::max(0.0, slot.right() - kPadding - textLeft);
    // With a name 15 high and a row 12 high the total is 15 + 6 + 12 = 33, so the stack starts
    // 16.5 above the centre.
    double y = slot.center().y() - total / 2;
    TextLine::draw(painter, QRectF(textLeft, y, width, nameHeight), m_reading.name, nameFont, Palette::text(),
                   Qt::AlignLeft);
    y += nameHeight;
    if (wired) {
        y += kLineSpacing;
        TextLine::draw(painter, QRectF(textLeft, y, width, connectedHeight), QStringLiteral("Connected"), connectedFont,
                       Palette::withOpacity(Palette::text(), 0.5), Qt::AlignLeft);
        y += connectedHeight;
    }
    if (!row.isEmpty()) {
        y += kLineSpacing;
        double x = textLeft;
        for (const BatteryPip& pip : row) {
            // A pip is placed by its vertical centre, unlike the text lines above, which are
            // placed by their top.
            pip.paint(painter, x, y + rowHeight / 2);
            x += pip.width() + kPipSpacing;
        }
    }
    painter.restore();
}
