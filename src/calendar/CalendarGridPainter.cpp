/*
 * Turns the frame's lists into painter calls, each list in its own order, so a later entry covers
 * an earlier one where they overlap. Painter state is saved and restored around the fills and
 * around each text, which keeps the pen, brush and font set here from leaking out.
 */
#include "calendar/CalendarGridPainter.h"

#include "ui/ContinuousRect.h"
#include "ui/DrawnTexts.h"
#include "ui/HitRegions.h"
#include "ui/Palette.h"
#include "ui/Symbols.h"
#include "ui/TextLine.h"

#include <QFontMetricsF>

namespace CalendarGridPainter {

void draw(QPainter& painter, const CalendarGridFrame& frame, HitRegions* hits) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Fills are brush only; the caller's pen would otherwise outline each shape.
    painter.setPen(Qt::NoPen);
    for (const auto& fill : frame.fills) {
        painter.setBrush(Palette::withOpacity(fill.colour, fill.opacity));
        if (fill.shape == CalendarGridFrame::Fill::Shape::ellipse)
            painter.drawEllipse(fill.rect);
        else
            painter.drawPath(ContinuousRect::path(fill.rect, fill.radius));
    }
    painter.restore();

    for (const auto& symbol : frame.symbols)
        Symbols::draw(painter, symbol.name, symbol.centre, symbol.points,
                      Palette::withOpacity(Palette::text(), symbol.opacity), symbol.weight);

    for (const auto& text : frame.texts) {
        if (text.text.isEmpty() || text.rect.width() <= 0) continue;
        const QFont font = TextLine::font(painter, text.points, text.weight);
        const QColor colour = Palette::withOpacity(text.colour, text.opacity);
        // The extra 0.5 absorbs small measuring differences: in a rect 40 wide, a text of 40.3
        // stays whole and one of 40.6 is cut.
        const QString shown =
            QFontMetricsF(font, painter.device()).elidedText(text.text, Qt::ElideRight, text.rect.width() + 0.5);
        painter.save();
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(text.rect, int(text.alignment | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
        DrawnTexts::note(painter, text.rect, shown, text.full, font, colour);
        painter.restore();
    }

    if (hits)
        for (const auto& region : frame.regions) hits->add({region.name, region.rect, QString(), region.action});
}

}  // namespace CalendarGridPainter
