#pragma once

#include <cstdint>

// The three kinds of player the island follows.
enum class Player : std::uint8_t { spotify, music, browser };
