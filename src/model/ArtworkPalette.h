#pragma once

#include <QColor>
#include <QList>

// Colours taken from a cover, compared field by field.
struct ArtworkPalette {
    QList<QColor> colors;          // one to three, most frequent hue first
    double averageBrightness = 0;  // 0 to 1
    QColor contrast;               // an ink colour opposite the dominant hue
    double dominantHue = 0;        // 0 to 1

    bool operator==(const ArtworkPalette&) const = default;
};
