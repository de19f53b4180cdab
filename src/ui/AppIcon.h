#pragma once

#include <QIcon>
#include <QPainter>
#include <QRectF>

// The program's icon: the face symbol (Symbols' "faceid") in white on a dark
// rounded square. The status item, every window, the desktop's entries and
// the first-run greeting show it; the desktop's copy, an SVG file installed
// into the icon theme, is this same drawing written out (a test keeps the two
// alike).
namespace AppIcon {

// The name the desktop knows it by: its file in the icon theme, and the
// desktop entry's `Icon=`.
inline constexpr char kName[] = "com.halvane.app";

// Draws the icon filling `square`.
void paint(QPainter& painter, const QRectF& square);
// The icon at the sizes desktops ask for, 16 to 256 pixels, painted when
// first asked for. Needs Qt's application object.
QIcon icon();

}  // namespace AppIcon
