#pragma once

#include <QFont>

// The designs of the system font a view may ask for. This desktop draws them
// with the DejaVu families that the font package installs: the default and
// the rounded design in DejaVu Sans (it has no rounded face), the serif in
// DejaVu Serif and the monospaced in DejaVu Sans Mono.
enum class FontDesign { standard, rounded, serif, monospaced };

namespace FontDesigns {

// The font family drawn for `design`.
QString family(FontDesign design);
// That family at `points` layout points and `weight`, scaled for a device of
// logical resolution `dpi` (0: the primary screen's), as TextMeasurer::systemFont.
QFont font(FontDesign design, double points, QFont::Weight weight, double dpi = 0);

}  // namespace FontDesigns
