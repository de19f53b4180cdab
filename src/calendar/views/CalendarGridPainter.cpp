/*
 * Turns a finished frame into painter calls without deciding any positions beyond a text's
 * alignment and baseline. Fills go down first, so symbols and texts land on top of them, and the
 * frame's click regions are handed over last. Fonts are gathered in a list that lives for one
 * call, and the painter's state is saved and restored around the fills and again around the texts.
 */
#include "calendar/views/CalendarGridPainter.h"

#include "ui/HitRegions.h"
#include "ui/Palette.h"
#include "ui/Symbols.h"
#include "ui/paint/ContinuousRect.h"
#include "ui/text/DrawnTexts.h"
#include "ui/text/TextLine.h"

#include <QFontMetricsF>
#include <QList>

namespace CalendarGridPainter {

namespace {
struct PaintedFont {
    double points;
    QFont::Weight weight;
    QFont font;
    QFontMetricsF metrics;
};
}  // namespace

void draw(QPainter& painter, const CalendarGridFrame& frame, HitRegions* hits) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const auto& fill : frame.fills) {
        painter.setBrush(Palette::withOpacity(fill.colour, fill.opacity));
        if (fill.shape == CalendarGridFrame::Fill::Shape::ellipse)
            painter.drawEllipse(fill.rect);
        else
            painter.drawPath(ContinuousRect::path(fill.rect, fill.radius));
    }
    // Restored before the symbols, so they start from the caller's pen, brush and render hints
    // rather than those set for the fills.
    painter.restore();

    for (const auto& symbol : frame.symbols)
        Symbols::draw(painter, symbol.name, symbol.centre, symbol.points,
                      Palette::withOpacity(Palette::text(), symbol.opacity), symbol.weight);

    // A frame draws a hundred texts in half a dozen fonts: each made once.
    QList<PaintedFont> fonts;
    const auto fontFor = [&](double points, QFont::Weight weight) -> const PaintedFont& {
        for (const auto& f : fonts)
            if (f.points == points && f.weight == weight) return f;
        const QFont font = TextLine::font(painter, points, weight);
        fonts.append({points, weight, font, QFontMetricsF(font, painter.device())});
        // The reference points into the list and a later append may move it, so it is good for the
        // current text only.
        return fonts.last();
    };
    painter.save();
    for (const auto& text : frame.texts) {
        // A text squeezed to no width is skipped whole: neither drawn nor noted.
        if (text.text.isEmpty() || text.rect.width() <= 0) continue;
        const PaintedFont& font = fontFor(text.points, text.weight);
        const QColor colour = Palette::withOpacity(text.colour, text.opacity);
        // Laid out to fit, measured with the same fonts: drawn as it is, from
        // its baseline (a point costs less to draw at than a box to lay out in).
        double x = text.rect.left();
        if (text.alignment & (Qt::AlignHCenter | Qt::AlignRight)) {
            const double width = font.metrics.horizontalAdvance(text.text);
            x = text.alignment & Qt::AlignRight ? text.rect.right() - width : text.rect.center().x() - width / 2;
        }
        // Centres the ascent and descent on the rectangle. With the centre at 10, ascent 9 and
        // descent 3, the baseline is 13 and the line spans 4 to 16.
        const double baseline = text.rect.center().y() + (font.metrics.ascent() - font.metrics.descent()) / 2;
        painter.setFont(font.font);
        painter.setPen(colour);
        painter.drawText(QPointF(x, baseline), text.text);
        DrawnTexts::note(painter, text.rect, text.text, text.full, font.font, colour);
    }
    painter.restore();

    if (hits)
        for (const auto& region : frame.regions) hits->add({region.name, region.rect, QString(), region.action});
}

}  // namespace CalendarGridPainter
