#include "ui/text/TextMeasurer.h"

#include "ui/text/KeptFew.h"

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

const TextMeasurer* TextMeasurer::install(const TextMeasurer* measurer) {
    const TextMeasurer* previous = g_installed;
    g_installed = measurer;
    return previous;
}

QFont TextMeasurer::systemFont(double pointSize, QFont::Weight weight, double dpi) {
    if (!(dpi > 0)) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        dpi = screen && screen->logicalDotsPerInchY() > 0 ? screen->logicalDotsPerInchY() : 72;
    }
    const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // The few fonts the views ask for, asked for again at every frame, are
    // kept by this thread: a font made anew finds its font engine anew (in
    // the global cache, under its lock) each time it is measured or drawn,
    // where a kept one has it at hand.
    struct Asked {
        double pointSize;
        QFont::Weight weight;
        double dpi;
        QFont system;
        bool operator==(const Asked&) const = default;
    };
    thread_local KeptFew<Asked, QFont, 16> made;
    const Asked asked{pointSize, weight, dpi, system};
    if (const QFont* font = made.find(asked)) return *font;
    QFont font = system;
    font.setPointSizeF(pointSize * 72.0 / dpi);
    font.setWeight(weight);
    return made.keep(asked, font);
}

double FontTextMeasurer::width(const QString& text, const QFont& font) const {
    if (text.isEmpty()) return 0;
    return QFontMetricsF(font).horizontalAdvance(text);
}
