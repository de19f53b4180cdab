#pragma once

#include <cmath>
#include <numbers>

// The island's shake after a refused or failed scan: as its value runs from
// one whole number to the next, the island swings right and left twice,
// 7 points each way, and rests at every whole value.
struct Shake {
    double animatableData = 0;

    // The horizontal offset in points (positive: to the right).
    double offset() const { return std::sin(4 * std::numbers::pi * animatableData) * 7; }

    // How long one shake (a step of 1) takes, at constant speed.
    static constexpr double kDuration = 0.45;
};
