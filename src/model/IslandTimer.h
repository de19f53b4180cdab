#pragma once

#include <QDateTime>

#include <optional>

// The one running timer or alarm.
struct IslandTimer {
    QDateTime ends;                // when the countdown reaches zero (while running)
    double total = 0;              // the full length, seconds
    std::optional<double> paused;  // seconds left when paused; none while running
    bool isAlarm = false;

    bool operator==(const IslandTimer&) const = default;
};
