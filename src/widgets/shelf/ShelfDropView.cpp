/*
 * Stacks a symbol, a fixed line and an optional count line, adding up their heights first so that
 * the whole stack can be centred in the slot. An empty string from countText means that the count
 * takes no room at all.
 */
#include "widgets/shelf/ShelfDropView.h"

#include "ui/Palette.h"
#include "ui/Symbols.h"
#include "ui/text/TextLine.h"

namespace ShelfDropView {

QString countText(int count) {
    if (count <= 0) return {};
    if (count == 1) return QStringLiteral("1 file on the shelf");
    return QStringLiteral("%1 files on the shelf").arg(count);
}

void paint(QPainter& painter, const IslandContent::Dropping& content, const QRectF& slot) {
    constexpr double kSpacing = 6;
    const QFont titleFont = TextLine::font(painter, 12, QFont::DemiBold);
    const QFont countFont = TextLine::font(painter, 10, QFont::Normal);
    const QString count = countText(content.count);
    const double symbol = Symbols::side(20);
    const double titleHeight = TextLine::height(painter, titleFont);
    const double countHeight = TextLine::height(painter, countFont);
    // The second gap belongs to the count line and is left out with it, so the symbol and the
    // title alone stay centred too.
    const double total = symbol + kSpacing + titleHeight + (count.isEmpty() ? 0 : kSpacing + countHeight);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // From here y is the top of the next item. The symbol is drawn by its centre, hence the half
    // side added to y.
    double y = slot.center().y() - total / 2;
    Symbols::draw(painter, QStringLiteral("tray.and.arrow.down.fill"), QPointF(slot.center().x(), y + symbol / 2), 20,
                  Palette::text(), QFont::Medium);
    y += symbol + kSpacing;
    TextLine::draw(painter, QRectF(slot.left(), y, slot.width(), titleHeight), QStringLiteral("Drop to keep it here"),
                   titleFont, Palette::text());
    y += titleHeight + kSpacing;
    if (!count.isEmpty())
        TextLine::draw(painter, QRectF(slot.left(), y, slot.width(), countHeight), count, countFont,
                       Palette::withOpacity(Palette::text(), 0.55));
    painter.restore();
}

}  // namespace ShelfDropView
