#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QStringList>

#include <optional>

// Colours taken from a cover, compared field by field.
struct ArtworkPalette {
    QList<QColor> colors;          // one to three, most frequent hue first
    double averageBrightness = 0;  // 0 to 1
    QColor contrast;               // an ink colour opposite the dominant hue
    double dominantHue = 0;        // 0 to 1

    bool operator==(const ArtworkPalette&) const = default;

    // The side of the square a cover is sampled at.
    static constexpr int kSampleSide = 32;
    static constexpr int kBins = 12;

    // The palette of an image, drawn stretched into a 32 × 32 square and
    // sorted into 12 hue bins; only saturated, mid-bright pixels count. None
    // for a null image and for a cover with no such pixel (black, white,
    // grey, washed out). Pure; any thread.
    static std::optional<ArtworkPalette> palette(const QImage& image);
    // Whether a pixel of this saturation and brightness (0 to 1) takes part.
    static bool counts(double saturation, double brightness);
    // The bin of a hue from 0 to 1; a hue of exactly 1 (red again) is the last bin's.
    static int bin(double hue);

    // "#RRGGBB" for each of `colors`, upper-case.
    QStringList hexes() const;
    // "#RRGGBB" of one colour, each component rounded half away from zero;
    // black for an invalid colour.
    static QString hex(const QColor& colour);
};
