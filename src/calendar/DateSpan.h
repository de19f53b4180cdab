#pragma once

#include <QDateTime>

// A span of time from `start` up to, not including, `end`.
struct DateSpan {
    QDateTime start;
    QDateTime end;

    bool operator==(const DateSpan&) const = default;
};
