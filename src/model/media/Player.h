#pragma once

#include <QHashFunctions>

#include <cstdint>

// The three kinds of player the island follows.
enum class Player : std::uint8_t { spotify, music, browser };

// The settings keep a table keyed by player.
inline size_t qHash(Player player, size_t seed = 0) noexcept { return qHash(std::uint8_t(player), seed); }
