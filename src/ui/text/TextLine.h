#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>

class QFontMetricsF;

// One line of text in the island's point-based layout: fonts sized so that a
// point is one logical pixel on any paint device, and texts that do not fit
// cut short at their end rather than wrapped.
//
// Views draw from scratch every frame, so a line is laid out (shaped) once
// per text, font and width and kept in a small table of the painting
// thread's: a line drawn again is only placed and blitted.
namespace TextLine {

// The system font at `points` on the painter's device.
QFont font(const QPainter& painter, double points, QFont::Weight weight);
// The line's height (ascent + descent) in that font.
double height(const QPainter& painter, const QFont& font);
// Draws `text` on one line inside `rect`, horizontally aligned as asked and
// vertically centred, elided at its end when wider than the rect. Only its
// first kMostShown characters are ever laid out.
void draw(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& colour,
          Qt::Alignment horizontal = Qt::AlignHCenter);
// The same pixels as draw, for a line in a large font (a countdown's
// digits): its glyphs make so many spans that Qt would hand each one to its
// thread pool, so the line is drawn in bands of a few device rows (RowBands).
void drawLarge(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& colour,
               Qt::Alignment horizontal = Qt::AlignHCenter);
// A short label's words broken at spaces into lines no wider than `width`,
// each to be drawn as one line; a word wider than that keeps a line of its
// own (and is cut short when drawn).
QStringList wrapped(const QString& text, const QFontMetricsF& metrics, double width);

// What painter.drawText(rect, flags, text) draws with the painter's font and
// pen for one line (`flags`: an alignment, Qt::TextSingleLine and perhaps
// Qt::TextDontClip), pixel for pixel, from the kept layout of `text`.
void drawLaidOut(QPainter& painter, const QRectF& rect, int flags, const QString& text);

// The characters of a text that can show on one line (of any screen's
// width): a longer one is laid out up to there and cut short.
inline constexpr qsizetype kMostShown = 2000;
// How many laid-out lines and cut texts a thread keeps; a full table is
// emptied before the next is kept.
inline constexpr int kKeptLines = 256;
// Laid-out lines kept by the calling thread now.
int keptLines();

}  // namespace TextLine
