#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPointF>
#include <QString>

// Our own drawings of the desktop's system symbols, keyed by the symbol's
// name ("faceid", "music.note", …). A symbol is drawn centred on a point, at
// the size it would have in a font of `pointSize` points; heavier weights draw
// thicker strokes. A name without a drawing gets a neutral placeholder (a
// faint rounded square), so a missing symbol never breaks a view.
namespace Symbols {

void draw(QPainter& painter, const QString& name, QPointF centre, double pointSize, const QColor& colour,
          QFont::Weight weight = QFont::Normal);

// Whether `name` has a drawing of its own.
bool isKnown(const QString& name);

// The side of the square a symbol fills at that font size.
double side(double pointSize);

// The opacity of the pulse effect at frame time t: a steady fade down to 0.35
// and back up, once a second.
double pulseOpacity(double t);

}  // namespace Symbols
