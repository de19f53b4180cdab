#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class Clock;

// A player's position read with the moments around the read: the position
// holds half-way through the query, so a slow answer does not skew the live
// position. An answer slower than 0.4 s is logged as "media: <player> took
// 0.80s to report its position". No answer reads as 0.
struct PositionQuery {
    double seconds = 0;
    QDateTime anchoredAt;

    static PositionQuery run(Clock& clock, const QString& player, const std::function<std::optional<double>()>& read);
};
