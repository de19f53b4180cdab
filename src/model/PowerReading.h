#pragma once

#include <optional>

// The Mac's internal battery at one moment.
struct PowerReading {
    double charge = 0;  // 0 to 1 in practice, not clamped
    bool isCharging = false;
    bool isPlugged = false;
    std::optional<int> minutesLeft;

    bool operator==(const PowerReading&) const = default;
};
