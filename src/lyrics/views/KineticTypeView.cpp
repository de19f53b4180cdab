/*
 * Builds the rows around the sung line for one lyric time and then paints them. Scroll position,
 * size, weight and colours all come from the time passed since lines and words started, so any
 * moment can be drawn without the one before. Word boxes are the costly part and are kept per
 * thread between frames, laid out about 0, 0 and moved to the row's place. Painting draws each
 * row's blurred shadow first, then its words, and fades rows near the edges.
 */
#include "lyrics/views/KineticTypeView.h"

#include "model/lyrics/LyricClock.h"
#include "ui/Easing.h"
#include "ui/Palette.h"
#include "ui/paint/GaussianBlur.h"
#include "ui/text/DrawnTexts.h"
#include "ui/text/TextMeasurer.h"

#include <QFontMetricsF>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QColor mixed(const QColor& from, const QColor& to, double p) {
    return QColor::fromRgbF(
        float(Easing::mix(from.redF(), to.redF(), p)), float(Easing::mix(from.greenF(), to.greenF(), p)),
        float(Easing::mix(from.blueF(), to.blueF(), p)), float(Easing::mix(from.alphaF(), to.alphaF(), p)));
}

// The ease-out a change of the sung line follows.
double easeOut(double elapsed) { return Easing::cubicBezier(elapsed, KineticTypeView::kChangeDuration, 0, 0, 0.58, 1); }

// Lays `words` (their texts and colours set) out centred on at most two lines
// in a box of `width` centred at `centre`; what does not fit on the second
// line is cut, its last word ending in an ellipsis.
void measureAndPlace(QList<KineticTypeView::Word>& words, const QFont& font, double width, const QPointF& centre) {
    const TextMeasurer& measurer = TextMeasurer::current();
    const double space = measurer.width(QStringLiteral(" "), font);
    // Each line holds indices into `words`. Starting with one empty line keeps back() valid from
    // the first word on.
    QList<QList<int>> lines{{}};
    QList<double> widths{0};
    for (int k = 0; k < words.size(); ++k) {
        const double w = measurer.width(words[k].text, font);
        // The first word of a line is taken whatever its width, so a word wider than the box gets
        // a line of its own instead of being dropped. With width 100, space 5 and words of 40, 50
        // and 30, the first two make 95 and the third, at 130, starts a new line.
        if (!lines.back().isEmpty() && widths.back() + space + w > width) {
            if (lines.size() == 2) {
                // The rest does not fit: the last word shown says so.
                KineticTypeView::Word& last = words[lines.back().back()];
                last.text += QChar(0x2026);
                // The ellipsis counts towards the line's width, so the cut line is still centred
                // as a whole.
                widths.back() += measurer.width(QString(QChar(0x2026)), font);
                // Word k and those after it belong to no line and would have no box, so they go.
                words.resize(k);
                break;
            }
            lines.append(QList<int>());
            widths.append(0);
        }
        widths.back() += (lines.back().isEmpty() ? 0 : space) + w;
        lines.back().append(k);
    }
    const QFontMetricsF metrics(font);
    const double lineHeight = metrics.ascent() + metrics.descent();
    double top = centre.y() - lines.size() * lineHeight / 2;
    for (int l = 0; l < lines.size(); ++l) {
        double x = centre.x() - widths[l] / 2;
        for (int k : lines[l]) {
            // Measured afresh because the last word may have gained its ellipsis since the first
            // pass.
            const double w = measurer.width(words[k].text, font);
            words[k].rect = QRectF(x, top, w, lineHeight);
            x += w + space;
        }
        top += lineHeight;
    }
}

// A line laid out once: the words' boxes around the line's centre and how
// many were kept (the last one cut with an ellipsis when not all fit).
struct PlacedLine {
    // The full text as it came in, before any cut, since it is what later calls are compared with;
    // `placed` may hold fewer words.
    QStringList texts;
    QString font;
    double width = 0;
    QList<KineticTypeView::Word> placed;  // texts and boxes, about a centre at 0, 0
};

// Seventeen rows are on screen, each of a dozen words measured every frame;
// a line's layout only changes with its text, font and width (its size
// while it becomes the sung line or stops being it). Only widths measured
// with the fonts themselves are kept: a measurer put in place of them (a
// test's) may answer differently from one moment to the next.
constexpr qsizetype kKeptLines = 64;

QList<PlacedLine>& placedLines() {
    // One list per thread, so no locking is needed. A pointer into it holds only until the list
    // next changes.
    static thread_local QList<PlacedLine> lines;
    return lines;
}

void place(QList<KineticTypeView::Word>& words, const QFont& font, double width, const QPointF& centre) {
    if (!dynamic_cast<const FontTextMeasurer*>(&TextMeasurer::current())) {
        measureAndPlace(words, font, width, centre);
        return;
    }
    QStringList texts;
    texts.reserve(words.size());
    for (const auto& word : words) texts.append(word.text);
    const QString key = font.key();
    QList<PlacedLine>& kept = placedLines();
    const PlacedLine* found = nullptr;
    // All three parts must match exactly. A row changing size has a new font key nearly every
    // frame and so adds entries; the rest find theirs again.
    for (const PlacedLine& line : kept)
        if (line.width == width && line.font == key && line.texts == texts) {
            found = &line;
            break;
        }
    if (!found) {
        PlacedLine line{.texts = texts, .font = key, .width = width, .placed = words};
        // Laid out about 0, 0 so that a row gliding up the screen can use the same boxes at every
        // height.
        measureAndPlace(line.placed, font, width, QPointF(0, 0));
        // Drops the entry added first, however recently it was used.
        if (kept.size() >= kKeptLines) kept.removeFirst();
        kept.append(std::move(line));
        // Taken only after the append, which may move the list's elements.
        found = &kept.back();
    }
    // Cuts the caller's words to those that were kept. Only text and box are copied back: the
    // stored colours date from the frame that made the entry, while the caller's are current.
    words.resize(found->placed.size());
    for (qsizetype k = 0; k < words.size(); ++k) {
        words[k].text = found->placed[k].text;
        words[k].rect = found->placed[k].rect.translated(centre);
    }
}

}  // namespace

double KineticTypeView::scroll(int index, double now, const Lyrics& lyrics) {
    if (index < 0 || index >= lyrics.lines.size()) return index;
    const LyricLine& line = lyrics.lines[index];
    // A line shorter than half a second starts to glide at its own start, not before it.
    const double start = std::max(line.time, line.end - 0.5);
    // An end at the largest double counts as no end, so such a line stays in the middle.
    if (line.end == std::numeric_limits<double>::max() || !(now > start)) return index;
    const double p = std::min(1.0, (now - start) / std::max(0.001, line.end - start));
    return index + p * p * (3 - 2 * p);
}

KineticTypeView::Layout KineticTypeView::content(const QSizeF& size, double now) const {
    Layout layout;
    layout.ink = !palette || palette->averageBrightness < 0.5 ? QColor(Qt::white) : QColor(Qt::black);
    layout.active = lyrics.index(now);
    if (!layout.active) return layout;
    const int a = *layout.active;
    layout.scroll = scroll(a, now, lyrics);
    const double W = size.width(), H = size.height();
    const double boxWidth = W - leading - kRightMargin;
    const double x = leading + boxWidth / 2;
    const QColor glowColour = palette && !palette->colors.isEmpty() ? palette->colors.first() : Palette::accent();
    const QColor sungShadow =
        glow ? Palette::withOpacity(glowColour, 0.9) : Palette::withOpacity(QColor(Qt::black), 0.35);
    // Fully transparent rather than absent, so the shadow can fade in by mixing; a row with change
    // 0 ends up with alpha 0 and is painted without a blur.
    const QColor otherShadow = Palette::withOpacity(QColor(Qt::black), 0);
    const int count = int(lyrics.lines.size());
    // At most eight rows on either side of the sung one, fewer at the ends of the lyrics.
    for (int i = std::max(0, a - 8); i < std::min(count, a + 9); ++i) {
        Row row;
        row.index = i;
        row.sung = i == a;
        // The sung row is in the middle while the scroll equals its index; one whole step later
        // the next row is there.
        row.centre = QPointF(x, H / 2 + (i - layout.scroll) * kRowHeight);
        row.width = boxWidth;
        // The fade covers the outer 18 percent at top and bottom: in a view 1000 high a row
        // centred at 90 has opacity 0.5. Rows beyond the edge clamp to 0, and the lower bound of 1
        // avoids dividing by zero in a view without height.
        row.opacity = std::clamp(std::min(row.centre.y(), H - row.centre.y()) / std::max(1.0, 0.18 * H), 0.0, 1.0);
        // The sung row grows from its own start, and an earlier row shrinks from the start of the
        // line after it. The row just left and the new one thus use the same elapsed time and swap
        // in step. Later rows keep change 0.
        if (row.sung)
            row.change = easeOut(now - lyrics.lines[i].time);
        else if (i < a)
            row.change = 1 - easeOut(now - lyrics.lines[i + 1].time);
        row.fontSize = Easing::mix(32, glow ? 54 : 46, row.change);
        // Rounded because a font weight is a whole number; halfway between the two it is 600.
        const auto weight = QFont::Weight(std::lround(Easing::mix(QFont::Medium, QFont::Bold, row.change)));
        row.font = FontDesigns::font(design, row.fontSize, weight);
        for (const TimedWord& word : lyrics.lines[i].timedWords()) {
            // A word brightens over 0.2 seconds: 0.1 after its start p is 0.5 and its opacity
            // 0.65. In rows that are not sung, the mix below hides this behind the grey.
            const double p = std::clamp((now - word.start) / kWordRamp, 0.0, 1.0);
            const QColor sungColour = Palette::withOpacity(layout.ink, 0.3 + 0.7 * p);
            row.words.append(
                {.text = word.text, .colour = mixed(Palette::systemGrey(), sungColour, row.change), .rect = {}});
        }
        // Must follow the loop above: it needs every word's text, fills in the boxes and may
        // shorten the list.
        place(row.words, row.font, boxWidth, row.centre);
        row.shadow = mixed(otherShadow, sungShadow, row.change);
        row.shadowRadius = glow ? 18 : 12;
        row.shadowOffset = glow ? QPointF(0, 0) : QPointF(0, 2);
        layout.rows.append(row);
    }
    return layout;
}

void KineticTypeView::paint(QPainter& painter, const QRectF& frame, const LyricClock& clock, double frameTime) const {
    paintAt(painter, frame, clock.at(track, frameTime, frozenAt));
}

void KineticTypeView::paintAt(QPainter& painter, const QRectF& frame, double now) const {
    const Layout layout = content(frame.size(), now);
    if (!layout.active) return;
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 0;
    painter.save();
    painter.setClipRect(frame, Qt::IntersectClip);
    painter.translate(frame.topLeft());
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    for (const Row& row : layout.rows) {
        if (row.opacity <= 0 || row.words.isEmpty()) continue;
        QFont font = row.font;
        // content() knows no device, so the point size is worked out again here with the device's
        // resolution; the other font settings stay.
        font.setPointSizeF(FontDesigns::font(design, row.fontSize, QFont::Weight(font.weight()), dpi).pointSizeF());
        const QFontMetricsF metrics(font, painter.device());
        // Neighbouring words on one line in one colour go out as one text:
        // far fewer text runs to shape and blend.
        const auto drawWords = [&](QPainter& p, const QColor* tint) {
            p.setFont(font);
            for (int k = 0; k < row.words.size();) {
                const Word& first = row.words[k];
                QString run = first.text;
                int next = k + 1;
                for (; next < row.words.size(); ++next) {
                    const Word& word = row.words[next];
                    // Comparing the tops exactly works because all words of a line were given the
                    // same value. The single space joining a run stands for the gap left between
                    // the boxes.
                    if (word.rect.top() != first.rect.top() || word.colour != first.colour) break;
                    run += u' ' + word.text;
                }
                p.setPen(tint ? Palette::withOpacity(*tint, first.colour.alphaF()) : first.colour);
                p.drawText(QPointF(first.rect.left(), first.rect.top() + metrics.ascent()), run);
                k = next;
            }
        };
        painter.save();
        // Multiplied so that an opacity set by the caller still counts.
        painter.setOpacity(painter.opacity() * row.opacity);
        if (row.shadow.alpha() > 0) {
            QRectF bounds;
            for (const Word& word : row.words) bounds |= word.rect;
            painter.save();
            painter.translate(row.shadowOffset);
            GaussianBlur::draw(painter, bounds, row.shadowRadius, [&](QPainter& p) { drawWords(p, &row.shadow); });
            painter.restore();
        }
        drawWords(painter, nullptr);
        // Joins the words as kept, ellipsis included, so the row is noted as one text in its
        // 76-point box although it was drawn in several runs.
        QString full;
        for (const Word& word : row.words) full += (full.isEmpty() ? QString() : QStringLiteral(" ")) + word.text;
        DrawnTexts::note(painter,
                         QRectF(row.centre.x() - row.width / 2, row.centre.y() - kRowHeight / 2, row.width, kRowHeight),
                         full, full, font, row.words.first().colour);
        painter.restore();
    }
    painter.restore();
}
