#include "ui/TextLine.h"

#include "ui/DrawnTexts.h"
#include "ui/RowBands.h"
#include "ui/TextMeasurer.h"

#include <QFontMetricsF>
#include <QPaintDevice>

#include <algorithm>

namespace TextLine {

namespace {
double dpi(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    return device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 72;
}

// A row of a large glyph makes up to a dozen spans (each run of one coverage
// along its antialiased edges), several glyphs a line.
constexpr int kLargeRows = 8;
}  // namespace

QFont font(const QPainter& painter, double points, QFont::Weight weight) {
    return TextMeasurer::systemFont(points, weight, dpi(painter));
}

double height(const QPainter& painter, const QFont& font) {
    const QFontMetricsF metrics(font, painter.device());
    return metrics.ascent() + metrics.descent();
}

namespace {

// One line, cut short with an ellipsis where it does not fit, drawn at once
// or, for large type, in bands of rows.
void drawLine(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& colour,
              Qt::Alignment horizontal, bool banded) {
    if (text.isEmpty()) return;
    const QFontMetricsF metrics(font, painter.device());
    const QString shown = metrics.elidedText(text, Qt::ElideRight, rect.width());
    const int flags = int(horizontal | Qt::AlignVCenter) | Qt::TextSingleLine;
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    if (!banded) {
        painter.drawText(rect, flags, shown);
    } else {
        // Glyphs may reach past the rect (a line taller than it, overhangs):
        // the bands cover a line's height around it, and no clip cuts across.
        const double margin = metrics.height();
        const double middle = rect.center().y();
        const QRectF reach(rect.left() - margin, std::min(rect.top(), middle - margin) - 1, rect.width() + 2 * margin,
                           std::max(rect.height(), 2 * margin) + 2);
        RowBands::paint(
            painter, reach, [&](int) { painter.drawText(rect, flags, shown); }, kLargeRows);
    }
    DrawnTexts::note(painter, rect, shown, text, font, colour);
    painter.restore();
}

}  // namespace

void draw(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& colour,
          Qt::Alignment horizontal) {
    drawLine(painter, rect, text, font, colour, horizontal, false);
}

void drawLarge(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& colour,
               Qt::Alignment horizontal) {
    drawLine(painter, rect, text, font, colour, horizontal, true);
}

QStringList wrapped(const QString& text, const QFontMetricsF& metrics, double width) {
    QStringList lines;
    QString line;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines.append(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty()) lines.append(line);
    return lines;
}

}  // namespace TextLine
