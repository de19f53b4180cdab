#pragma once

#include <QHashFunctions>
#include <QString>

#include <cstdint>

// The three kinds of player the island follows.
enum class Player : std::uint8_t { spotify, music, browser };

// The settings keep a table keyed by player.
inline size_t qHash(Player player, size_t seed = 0) noexcept { return qHash(std::uint8_t(player), seed); }

namespace Players {

// "Spotify", "Music", or for the browser the name of the browser that
// commands go to ("Chrome" when none runs).
QString name(Player player);
// Whether the player runs (for the browser: any known browser). Only asks;
// never launches anything.
bool isRunning(Player player);

}  // namespace Players
