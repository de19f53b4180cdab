/*
 * Draws the clipboard card from the content it is handed and keeps nothing between frames. The
 * painter registered by addTo passes each frame to paint, which places a header line and then
 * stacks rounded rows downwards, the height of one row deciding where the next begins. When hit
 * regions are asked for, each drawn row also records its rectangle with an action that hands the
 * row's clip to the content's control.
 */
#include "widgets/ClipboardView.h"

#include "model/CardRegistry.h"
#include "model/ClipboardControl.h"
#include "ui/ContinuousRect.h"
#include "ui/HitRegions.h"
#include "ui/Palette.h"
#include "ui/Symbols.h"
#include "ui/TextLine.h"
#include "ui/TextMeasurer.h"

#include <algorithm>

namespace {

constexpr double kSpacing = 6;

}  // namespace

void ClipboardView::addTo(CardRegistry& cards) {
    cards.add<IslandContent::Clipboard>([](QPainter& painter, const IslandContent::Clipboard& content,
                                           const QRectF& slot, double,
                                           HitRegions* hits) { paint(painter, content, slot, hits); });
}

// Works on a copy and turns each line feed into one space, so "a\n\nb" becomes "a", two spaces,
// "b". Other characters, carriage returns included, stay as they are.
QString ClipboardView::oneLine(const QString& text) {
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

void ClipboardView::paint(QPainter& painter, const IslandContent::Clipboard& content, const QRectF& slot,
                          HitRegions* hits) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF area = slot.adjusted(kPadding, 0, -kPadding, 0);
    const bool empty = content.clips.isEmpty();

    // The header.
    const QColor header = Palette::withOpacity(Palette::text(), 0.6);
    const QFont titleFont = TextLine::font(painter, 11, QFont::DemiBold);
    const QFont hintFont = TextLine::font(painter, 10, QFont::Normal);
    const double headerHeight = TextLine::height(painter, titleFont);
    const double mid = area.top() + headerHeight / 2;
    const double symbol = Symbols::side(10);
    Symbols::draw(painter, QStringLiteral("doc.on.clipboard"), QPointF(area.left() + symbol / 2, mid), 10, header,
                  QFont::DemiBold);
    const double titleLeft = area.left() + symbol + kSpacing;
    double titleRight = area.right();
    // The hint goes first because its measured width decides where the title has to end. Without
    // clips there is no hint, and the title may run to the right edge.
    if (!empty) {
        const QString hint = QStringLiteral("click to copy");
        const double width = TextMeasurer::current().width(hint, hintFont);
        TextLine::draw(painter, QRectF(area.right() - width, area.top(), width, headerHeight), hint, hintFont, header,
                       Qt::AlignRight);
        titleRight = area.right() - width - kSpacing;
    }
    TextLine::draw(painter, QRectF(titleLeft, area.top(), std::max(0.0, titleRight - titleLeft), headerHeight),
                   empty ? QStringLiteral("Nothing copied yet") : QStringLiteral("Clipboard"), titleFont, header,
                   Qt::AlignLeft);

    // The rows, newest first.
    double y = area.top() + headerHeight + kSpacing;
    // Clips beyond kRows are neither drawn nor clickable.
    const qsizetype rows = std::min<qsizetype>(content.clips.size(), kRows);
    for (qsizetype i = 0; i < rows; ++i) {
        const ClipItem& item = content.clips[i];
        const bool copied = content.copied && *content.copied == item.id;
        const QFont font = TextLine::font(painter, 11.5, copied ? QFont::DemiBold : QFont::Normal);
        // The 8 is split by vertical centring into 4 above and 4 below the text.
        const double height = TextLine::height(painter, font) + 8;
        const QRectF row(area.left(), y, area.width(), height);
        painter.fillPath(ContinuousRect::path(row, 6), Palette::withOpacity(Qt::white, copied ? 0.14 : 0.07));
        double x = row.left() + 8;
        if (copied) {
            const double side = Symbols::side(11);
            Symbols::draw(painter, QStringLiteral("checkmark.circle.fill"), QPointF(x + side / 2, row.center().y()), 11,
                          green(), QFont::DemiBold);
            x += side + kSpacing;
        }
        // Text keeps 8 free at both ends: a row 200 wide leaves 184, less the checkmark and its
        // gap when copied. In a very narrow row the width stops at 0 instead of going negative.
        TextLine::draw(painter, QRectF(x, row.top(), std::max(0.0, row.right() - 8 - x), height),
                       copied ? QStringLiteral("Copied") : oneLine(item.text), font,
                       copied ? green() : Palette::withOpacity(Palette::text(), 0.9), Qt::AlignLeft);
        if (hits) {
            ClipboardControl* control = content.control;
            // The action may run after this paint has returned, so it holds its own copy of the
            // clip and not a reference into the content. With a null control a click does nothing.
            const ClipItem clip = item;
            hits->add({QStringLiteral("clipboard.row.%1").arg(i), row, {}, [control, clip] {
                           if (control) control->copy(clip);
                       }});
        }
        y = row.bottom() + kSpacing;
    }
    painter.restore();
}
