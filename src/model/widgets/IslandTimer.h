#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The one running timer or alarm. Equal when all four fields are.
struct IslandTimer {
    QDateTime ends;                // when the countdown reaches zero (while running)
    double total = 0;              // the full length, seconds
    std::optional<double> paused;  // seconds left when paused; none while running
    bool isAlarm = false;

    bool operator==(const IslandTimer&) const = default;

    // The seconds left at `at`: `paused` when paused, else until `ends`;
    // never negative, and 0 for anything not a finite number.
    double secondsLeft(const QDateTime& at) const;
    // The share of the countdown gone by at `at`, 0…1; 0 for a total that is
    // not above 0.
    double progress(const QDateTime& at) const;
    // The seconds left, rounded up to whole seconds, as "4:59" below an hour
    // and "1:00:00" from an hour on.
    QString label(const QDateTime& at) const;
    // Whether it has run out at `at` (a paused countdown never has).
    bool isDone(const QDateTime& at) const { return !paused && ends <= at; }
};
