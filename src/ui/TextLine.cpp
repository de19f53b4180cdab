#include "ui/TextLine.h"

#include "ui/DrawnTexts.h"
#include "ui/TextMeasurer.h"

#include <QFontMetricsF>
#include <QPaintDevice>

namespace TextLine {

namespace {
double dpi(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    return device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 72;
}
}  // namespace

QFont font(const QPainter& painter, double points, QFont::Weight weight) {
    return TextMeasurer::systemFont(points, weight, dpi(painter));
}

double height(const QPainter& painter, const QFont& font) {
    const QFontMetricsF metrics(font, painter.device());
    return metrics.ascent() + metrics.descent();
}

void draw(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& colour,
          Qt::Alignment horizontal) {
    if (text.isEmpty()) return;
    const QFontMetricsF metrics(font, painter.device());
    const QString shown = metrics.elidedText(text, Qt::ElideRight, rect.width());
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(rect, int(horizontal | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
    DrawnTexts::note(painter, rect, shown, text, font, colour);
    painter.restore();
}

}  // namespace TextLine
