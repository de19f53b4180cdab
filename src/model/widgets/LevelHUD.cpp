/*
 * Maps a level record to the bar level and the symbol name its card draws, each guarding against a
 * non-finite value by itself.
 */
#include "model/widgets/LevelHUD.h"

#include <algorithm>
#include <cmath>

// Infinity draws as 0 too, not as a full bar.
double LevelHUD::shown() const { return std::isfinite(value) ? std::clamp(double(value), 0.0, 1.0) : 0.0; }

QString LevelHUD::symbol() const {
    const float v = std::isfinite(value) ? value : 0.0f;
    switch (kind) {
    case Kind::volume:
        // Mute wins over the level: muted at 0.8 still gives the slashed speaker.
        if (isMuted || v <= 0.001f) return QStringLiteral("speaker.slash.fill");
        if (v < 0.34f) return QStringLiteral("speaker.wave.1.fill");
        if (v < 0.67f) return QStringLiteral("speaker.wave.2.fill");
        return QStringLiteral("speaker.wave.3.fill");
    case Kind::brightness: return v < 0.34f ? QStringLiteral("sun.min.fill") : QStringLiteral("sun.max.fill");
    case Kind::music: return v <= 0.001f ? QStringLiteral("speaker.slash.fill") : QStringLiteral("music.note");
    }
    return {};
}
