#pragma once

#include <QFont>
#include <QString>

// Measures how wide a text is drawn on one line. Every width the island's
// layout depends on comes from the one measurer in use, so tests can replace
// the fonts with fixed widths and get the same sizes on every machine.
// Main thread only (fonts are read there).
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;

    // The unrounded advance width of `text` drawn with `font` and nothing else.
    // An empty text is 0 wide. Never fails.
    virtual double width(const QString& text, const QFont& font) const = 0;

    // The installed measurer, or the one that uses the program's fonts.
    static const TextMeasurer& current();
    // Makes `measurer` current (not owned); nullptr goes back to the fonts.
    // Returns the one installed before.
    static const TextMeasurer* install(const TextMeasurer* measurer);

    // The desktop's user-interface font at a size and weight. Sizes are in
    // layout points (one point is one unit of the island's geometry), so the
    // font is scaled for the device's resolution: `dpi` is the device's
    // logical resolution, 0 for the primary screen's.
    static QFont systemFont(double pointSize, QFont::Weight weight = QFont::Normal, double dpi = 0);
};

// Measures with the fonts themselves (QFontMetricsF).
class FontTextMeasurer final : public TextMeasurer {
public:
    double width(const QString& text, const QFont& font) const override;
};
