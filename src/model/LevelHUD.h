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

    bool operator==(const LevelHUD&) const = default;
};
