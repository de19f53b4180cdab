#pragma once

#include <QString>

#include <optional>

// The Mac's internal battery at one moment.
struct PowerReading {
    double charge = 0;  // 0 to 1 in practice, not clamped
    bool isCharging = false;
    bool isPlugged = false;
    std::optional<int> minutesLeft;

    // "Charging", "Fully charged", "Plugged in" or "On battery": charging wins over plugged.
    QString stateWord() const;
    // The charge in whole percent, halves away from zero.
    int percent() const;
    // The time to full (while charging) or left ("1 hr 35 min to full", "45 min left");
    // none without an estimate.
    std::optional<QString> detail() const;

    bool operator==(const PowerReading&) const = default;
};
