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
// `font` made ready for `text`: for each writing system the text uses that
// the font's family has no letters for (DejaVu has no Devanagari, Chinese,
// Japanese or Korean), the first installed family that has them goes in
// front. Qt would otherwise try the font's own family for a script it cannot
// shape, and say so on standard error ("OpenType support missing …") before
// falling back to whatever it finds; with none installed for a writing
// system, the text draws as Qt's fallback draws it.
QFont forText(QFont font, const QString& text);

}  // namespace FontDesigns
