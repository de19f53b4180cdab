#pragma once

#include <QString>

#include <optional>

// A volume, brightness or player-volume card.
struct LevelHUD {
    enum class Kind { volume, brightness, music };

    Kind kind = Kind::volume;
    float value = 0;  // 0 to 1
    bool isMuted = false;
    std::optional<QString> app;

    // The symbol the card shows for its kind and level; a value that is not
    // a number counts as 0. A muted player volume still shows its note: the
    // player has no mute of its own.
    QString symbol() const;
    // The level drawn: the value clamped to 0…1, 0 when it is not a number.
    double shown() const;

    bool operator==(const LevelHUD&) const = default;
};
