#pragma once

#include <QString>

#include <optional>

// Headphone levels in percent, as reported (not clamped). A wired reading has none.
struct BatteryReading {
    QString name;
    std::optional<int> left;
    std::optional<int> right;
    std::optional<int> caseLevel;  // the charging case ("case" is a C++ keyword)

    bool operator==(const BatteryReading&) const = default;
};
