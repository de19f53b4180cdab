#pragma once

#include <QString>

#include <optional>

// Headphone levels in percent, as reported (not clamped). A wired reading has none.
struct BatteryReading {
    QString name;
    std::optional<int> left;
    std::optional<int> right;
    std::optional<int> caseLevel;  // the charging case ("case" is a C++ keyword)

    // The lower of the two bud levels present; the case takes no part.
    std::optional<int> lowest() const;
    // The name of the symbol that pictures the device, guessed from its name
    // ("airpodspro", "beats.headphones", "earbuds", "headphones", …).
    QString symbol() const;

    bool operator==(const BatteryReading&) const = default;
};
