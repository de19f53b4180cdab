#include "ui/text/TextMeasurer.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

#include <array>
#include <optional>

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
    struct Made {
        QFont system;
        double pointSize;
        QFont::Weight weight;
        double dpi;
        QFont font;
    };
    thread_local std::array<std::optional<Made>, 16> made;
    thread_local std::size_t next = 0;
    for (const auto& m : made)
        if (m && m->pointSize == pointSize && m->weight == weight && m->dpi == dpi && m->system == system)
            return m->font;
    QFont font = system;
    font.setPointSizeF(pointSize * 72.0 / dpi);
    font.setWeight(weight);
    made[next] = Made{system, pointSize, weight, dpi, font};
    next = (next + 1) % made.size();
    return font;
}

double FontTextMeasurer::width(const QString& text, const QFont& font) const {
    if (text.isEmpty()) return 0;
    return QFontMetricsF(font).horizontalAdvance(text);
}
