#pragma once

#include <optional>

// Sees a blink in a scan's sequence of eye-openness values: a value below
// 68 % of the running open level, then one at or above it. The first value is
// taken as the open level; open values pull it slowly (a tenth each), closed
// ones leave it. A fresh detector for every scan; `blinked` stays once set.
struct BlinkDetector {
    std::optional<double> openLevel;
    bool closed = false;
    bool blinked = false;

    void update(double openness);
};
