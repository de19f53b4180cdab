/*
 * Paints the clipboard history as a header and a short stack of clickable rows, and tells the card
 * registry how soon to redraw. Everything shown comes from the content and the frame time, so the
 * view holds no state. A row's copy mark, read at that time, drives its background, check symbol,
 * text offset and cross-fade together. When hit regions are wanted, painting also records a click
 * action for each row drawn, which hands the item to the content's control.
 */
#include "widgets/clipboard/ClipboardView.h"

#include "model/CardRegistry.h"
#include "model/widgets/ClipboardControl.h"
#include "ui/Easing.h"
#include "ui/HitRegions.h"
#include "ui/Palette.h"
#include "ui/Symbols.h"
#include "ui/paint/ContinuousRect.h"
#include "ui/text/TextLine.h"
#include "ui/text/TextMeasurer.h"

#include <algorithm>

namespace {

constexpr double kSpacing = 6;
constexpr double kFrame = 1.0 / 60;
// The check mark's transition starts from this scale rather than nothing.
constexpr double kFromScale = 0.00001;
// A part fainter than this reaches no pixel: the tail of a spring draws nothing.
constexpr double kInvisible = 1.0 / 255;

}  // namespace

void ClipboardView::addTo(CardRegistry& cards) {
    cards.add<IslandContent::Clipboard>([](QPainter& painter, const IslandContent::Clipboard& content,
                                           const QRectF& slot, double t,
                                           HitRegions* hits) { paint(painter, content, slot, t, hits); });
    cards.addTimeline<IslandContent::Clipboard>(
        [](const IslandContent::Clipboard& content, double t) { return redrawInterval(content, t); });
}

double ClipboardView::redrawInterval(const IslandContent::Clipboard& content, double t) {
    // Tied to the mark settling rather than to the copied id, so the closing animation still gets
    // its frames after the id is cleared.
    return content.mark.settled(t) ? 0 : kFrame;
}

QString ClipboardView::oneLine(const QString& text) {
    // Works on a copy for display; the click action passes on the item with its line feeds intact.
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

void ClipboardView::paint(QPainter& painter, const IslandContent::Clipboard& content, const QRectF& slot, double t,
                          HitRegions* hits) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Only the sides are padded; the header starts at the very top of the slot.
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
    if (!empty) {
        const QString hint = QStringLiteral("click to copy");
        // The hint is measured first so that the title can be given what is left, less a gap, and
        // the two do not overlap.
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
    const qsizetype rows = std::min<qsizetype>(content.clips.size(), kRows);
    for (qsizetype i = 0; i < rows; ++i) {
        const ClipItem& item = content.clips[i];
        // This picks the font that sets the row's height. The fades below follow the mark instead,
        // so they can run on after the copied id is gone.
        const bool copied = content.copied && *content.copied == item.id;
        // How far the mark shows: the check's scale (a spring may take it a
        // little past 1) and, held to 0…1, the fades and the row's fill.
        const double mark = content.mark.amount(item.id, t);
        const double shown = std::clamp(mark, 0.0, 1.0);
        const QFont copiedFont = TextLine::font(painter, 11.5, QFont::DemiBold);
        const QFont plainFont = TextLine::font(painter, 11.5, QFont::Normal);
        // The extra 8 points leave 4 above and 4 below the centred line.
        const double height = TextLine::height(painter, copied ? copiedFont : plainFont) + 8;
        const QRectF row(area.left(), y, area.width(), height);
        painter.fillPath(ContinuousRect::path(row, 6), Palette::withOpacity(Qt::white, Easing::mix(0.07, 0.14, shown)));
        double x = row.left() + 8;
        if (shown >= kInvisible) {
            // Scaled about its centre.
            const double side = Symbols::side(11);
            painter.save();
            // The origin moves to the symbol's centre before scaling, so the check drawn at (0, 0)
            // grows in place instead of sliding away from the corner.
            painter.translate(x + side / 2, row.center().y());
            const double scale = std::max(kFromScale, mark);
            painter.scale(scale, scale);
            Symbols::draw(painter, QStringLiteral("checkmark.circle.fill"), QPointF(0, 0), 11,
                          Palette::withOpacity(green(), shown), QFont::DemiBold);
            painter.restore();
        }
        // The text makes way for the check as it grows.
        x += (Symbols::side(11) + kSpacing) * mark;
        // Keeps 8 points free at the right, and the width at 0 or more in a narrow row.
        const QRectF text(x, row.top(), std::max(0.0, row.right() - 8 - x), height);
        // The item's text and "Copied" share one rectangle and cross-fade. With shown at 0.25 the
        // text has opacity 0.9 × 0.75 = 0.675 and "Copied" has 0.25; at 0 or 1 just one of them is
        // drawn.
        if (1 - shown >= kInvisible)
            TextLine::draw(painter, text, oneLine(item.text), plainFont,
                           Palette::withOpacity(Palette::text(), 0.9 * (1 - shown)), Qt::AlignLeft);
        if (shown >= kInvisible)
            TextLine::draw(painter, text, QStringLiteral("Copied"), copiedFont, Palette::withOpacity(green(), shown),
                           Qt::AlignLeft);
        if (hits) {
            ClipboardControl* control = content.control;
            // The action runs after painting, so it holds its own copy of the item. The click then
            // copies the text this row showed, even if the list has moved on.
            const ClipItem clip = item;
            hits->add({QStringLiteral("clipboard.row.%1").arg(i), row, {}, [control, clip] {
                           if (control) control->copy(clip);
                       }});
        }
        // Steps by this row's real height, which may differ between the two fonts.
        y = row.bottom() + kSpacing;
    }
    painter.restore();
}
