#include "ui/text/TextLine.h"

#include "platform/BoundedText.h"
#include "ui/paint/RowBands.h"
#include "ui/text/DrawnTexts.h"
#include "ui/text/KeptFew.h"
#include "ui/text/TextMeasurer.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QTextLayout>
#include <QThread>

#include <algorithm>
#include <memory>
#include <utility>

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

// One line as drawText lays it out: the text shaped once, and the line's
// height and natural width, which place it.
struct Laid {
    std::shared_ptr<QTextLayout> layout;
    double height = 0;
    double width = 0;
};

// This thread's tables: painting threads keep their own, so nothing is
// shared or locked.
struct Kept {
    QHash<QString, Laid> lines;        // by font, direction, "\n", text
    QHash<QString, QString> elisions;  // by font, width, "\n", text
};

Kept& kept() {
    static thread_local Kept table;
    // The layouts hold the fonts' engines: the main thread's table is let go
    // with the application, before the fonts are.
    if (QCoreApplication* application = QCoreApplication::instance();
        application && QThread::currentThread() == application->thread()) {
        static const bool released = [] {
            qAddPostRoutine([] {
                kept().lines.clear();
                kept().elisions.clear();
            });
            return true;
        }();
        (void)released;
    }
    return table;
}

// A font as the painter draws with it on its device. The last few are kept:
// writing a font out is most of the cost of finding a kept line.
QString fontKey(const QFont& font, const QPaintDevice* device) {
    const int dpi = device ? device->logicalDpiY() : 0;
    thread_local KeptFew<std::pair<int, QFont>, QString, 4> written;
    if (const QString* key = written.find({dpi, font})) return *key;
    return written.keep({dpi, font}, font.toString() + u'|' + QString::number(dpi));
}

// `text` on one line in `font` (the painter's, made for its device) as
// drawText's single line lays it out: line breaks and tabs as spaces,
// left-aligned in the painter's direction, as wide as it likes, at the top.
Laid laidOut(const QString& text, const QFont& font, const QPaintDevice* device, Qt::LayoutDirection direction) {
    Kept& k = kept();
    const QString key = fontKey(font, device) + u'|' + QString::number(int(direction)) + u'\n' + text;
    if (const auto found = k.lines.constFind(key); found != k.lines.constEnd()) return *found;
    QString spaced = text;
    for (QChar& c : spaced)
        if (c == u'\r' || c == u'\n' || c == u'\t') c = u' ';
    auto layout = std::make_shared<QTextLayout>(spaced, font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    layout->endLayout();
    // The line's own height, not rounded: drawText centres by it.
    const Laid laid{layout, line.ascent() + line.descent(), line.naturalTextWidth()};
    if (k.lines.size() >= kKeptLines) k.lines.clear();
    k.lines.insert(key, laid);
    return laid;
}

// `text` cut short with an ellipsis where it is wider than `width`, kept.
QString elided(const QPainter& painter, const QString& text, const QFont& font, double width) {
    // Beyond what any line can show, the text is cut and marked as cut.
    const QString shown = text.size() > kMostShown ? BoundedText::cut(text, kMostShown) + QChar(0x2026) : text;
    Kept& k = kept();
    const QString key = fontKey(font, painter.device()) + u'|' + QString::number(width, 'g', 17) + u'\n' + shown;
    if (const auto found = k.elisions.constFind(key); found != k.elisions.constEnd()) return *found;
    const QString cut = QFontMetricsF(font, painter.device()).elidedText(shown, Qt::ElideRight, width);
    if (k.elisions.size() >= kKeptLines) k.elisions.clear();
    k.elisions.insert(key, cut);
    return cut;
}

// One line, cut short with an ellipsis where it does not fit, drawn at once
// or, for large type, in bands of rows.
void drawLine(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& colour,
              Qt::Alignment horizontal, bool banded) {
    if (text.isEmpty()) return;
    const QString shown = elided(painter, text, font, rect.width());
    const int flags = int(horizontal | Qt::AlignVCenter) | Qt::TextSingleLine;
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    if (!banded) {
        drawLaidOut(painter, rect, flags, shown);
    } else {
        // Glyphs may reach past the rect (a line taller than it, overhangs):
        // the bands cover a line's height around it, and no clip cuts across.
        const double margin = QFontMetricsF(font, painter.device()).height();
        const double middle = rect.center().y();
        const QRectF reach(rect.left() - margin, std::min(rect.top(), middle - margin) - 1, rect.width() + 2 * margin,
                           std::max(rect.height(), 2 * margin) + 2);
        RowBands::paint(
            painter, reach, [&](int) { drawLaidOut(painter, rect, flags, shown); }, kLargeRows);
    }
    DrawnTexts::note(painter, rect, shown, text, font, colour);
    painter.restore();
}

}  // namespace

void drawLaidOut(QPainter& painter, const QRectF& rect, int flags, const QString& text) {
    if (!painter.isActive() || text.isEmpty() || painter.pen().style() == Qt::NoPen) return;
    constexpr int kPlain = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignTop | Qt::AlignBottom |
                           Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
    // Anything else (another direction, justified or baseline alignment,
    // mnemonics, a text with length variants) is drawText's own.
    // A painter on an image leaves the direction to the text (Auto); one on
    // a widget takes the widget's.
    const Qt::LayoutDirection direction = painter.layoutDirection();
    const bool leftToRight =
        direction == Qt::LeftToRight || (direction == Qt::LayoutDirectionAuto && !text.isRightToLeft());
    if ((flags & ~kPlain) || !leftToRight || text.contains(QChar(0x9c))) return painter.drawText(rect, flags, text);
    const Laid laid = laidOut(text, painter.font(), painter.device(), direction);
    const QTextLine line = laid.layout->lineAt(0);
    // Placed as drawText places it: its box by the natural width, the line
    // by its advance.
    double y = 0;
    if (flags & Qt::AlignBottom)
        y = rect.height() - laid.height;
    else if (flags & Qt::AlignVCenter)
        y = (rect.height() - laid.height) / 2;
    const auto across = [&](double width) {
        if (flags & Qt::AlignRight) return rect.width() - width;
        if (flags & Qt::AlignHCenter) return (rect.width() - width) / 2;
        return 0.0;
    };
    const QRectF bounds(rect.x() + across(laid.width), rect.y() + y, laid.width, laid.height);
    const bool clipped = !(flags & Qt::TextDontClip) && !rect.contains(bounds);
    if (clipped) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    line.draw(&painter, QPointF(rect.x() + across(line.horizontalAdvance()), rect.y() + y));
    if (clipped) painter.restore();
}

int keptLines() { return int(kept().lines.size()); }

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
