#pragma once

#include <QColor>

// The island's fixed colours (sRGB, opaque), shared by every view drawn
// in it. Secondary text uses `text` at a lower opacity (withOpacity).
namespace Palette {

// Active controls, progress, the check mark, the Touch ID symbol, keep-awake on.
const QColor& accent();
// The standard purple and pink, after the accent the colours of a scene
// without a cover palette.
const QColor& purple();
const QColor& pink();
// The failed face scan.
const QColor& failure();
// Text and symbols.
const QColor& text();
// The system grey: lines not being sung and the links between lyric stars.
const QColor& systemGrey();

// `colour` with its opacity multiplied by `opacity`.
QColor withOpacity(QColor colour, double opacity);

}  // namespace Palette
