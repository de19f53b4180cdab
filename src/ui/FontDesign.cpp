/*
 * Builds a font by taking size, weight and dpi scaling from TextMeasurer's system font and
 * replacing only its families, so text in different designs keeps the same scale.
 */
#include "ui/FontDesign.h"

#include "ui/TextMeasurer.h"

namespace FontDesigns {

QString family(FontDesign design) {
    switch (design) {
    case FontDesign::serif: return QStringLiteral("DejaVu Serif");
    case FontDesign::monospaced: return QStringLiteral("DejaVu Sans Mono");
    case FontDesign::standard:
    // Shares the family returned after the switch.
    case FontDesign::rounded: break;
    }
    return QStringLiteral("DejaVu Sans");
}

QFont font(FontDesign design, double points, QFont::Weight weight, double dpi) {
    QFont font = TextMeasurer::systemFont(points, weight, dpi);
    font.setFamilies({family(design)});
    return font;
}

}  // namespace FontDesigns
