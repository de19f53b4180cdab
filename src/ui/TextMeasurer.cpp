/*
 * Supplies a swappable text measurer and system fonts sized so that one point spans one logical
 * pixel at the given dpi.
 */
#include "ui/TextMeasurer.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

namespace {
const TextMeasurer* g_installed = nullptr;
}  // namespace

const TextMeasurer& TextMeasurer::current() {
    static const FontTextMeasurer fonts;
    return g_installed ? *g_installed : fonts;
}

// Null brings back the font-based default. The pointer is not owned, so a measurer must outlive
// its installation.
const TextMeasurer* TextMeasurer::install(const TextMeasurer* measurer) {
    const TextMeasurer* previous = g_installed;
    g_installed = measurer;
    return previous;
}

QFont TextMeasurer::systemFont(double pointSize, QFont::Weight weight, double dpi) {
    // Negated so that NaN also falls back to the screen.
    if (!(dpi > 0)) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        dpi = screen && screen->logicalDotsPerInchY() > 0 ? screen->logicalDotsPerInchY() : 72;
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // At 96 dpi, 24 becomes 18 points, which Qt renders as 24 pixels.
    font.setPointSizeF(pointSize * 72.0 / dpi);
    font.setWeight(weight);
    return font;
}

double FontTextMeasurer::width(const QString& text, const QFont& font) const {
    if (text.isEmpty()) return 0;
    return QFontMetricsF(font).horizontalAdvance(text);
}
