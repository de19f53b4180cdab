#pragma once

#include <QList>
#include <QString>

#include <limits>
#include <optional>

// One word's timing as the source gave it.
struct TimedWord {
    QString text;
    double start = 0;
    double end = 0;
    bool operator==(const TimedWord&) const = default;
};

struct LyricLine {
    double time = 0;  // seconds from the start of the track
    QString text;     // may be empty (an instrumental gap)
    double end = std::numeric_limits<double>::max();
    QList<TimedWord> words;
    bool operator==(const LyricLine&) const = default;
};

// The lyrics of one track. Built only through make(), which sorts the lines,
// sets each line's end and repairs word timings; never changed afterwards.
struct Lyrics {
    QList<LyricLine> lines;
    bool isSynced = false;
    QString source;

    static Lyrics make(QList<LyricLine> lines, bool isSynced, QString source);

    // The line being sung at `t`: the last line whose time is <= t.
    std::optional<int> index(double t) const;

    bool operator==(const Lyrics&) const = default;
};
