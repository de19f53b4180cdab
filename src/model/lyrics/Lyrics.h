#pragma once

#include "model/lyrics/LyricLine.h"
#include "model/lyrics/TimedWord.h"

#include <QList>
#include <QString>

#include <optional>

// The lyrics of one track, shared by every view that shows them. Built once
// per track through make(), never changed afterwards.
struct Lyrics {
    QList<LyricLine> lines;  // ascending by time
    // The line times come from the source. False for plain text, whose times
    // are placeholders, and for an instrumental's single line.
    bool isSynced = false;
    QString source;  // "lrclib/get", "lrclib/search", … ("+words" with word timings)

    // Sorts the lines by time (lines with equal times keep their order), ends
    // each line where the next starts and the last 6 s after its start, and
    // repairs every word whose end is not after its start: its end becomes the
    // next word's start (the line's end for the last word), but at least
    // start + 0.05. Starts are never changed. Never fails; no lines give none.
    static Lyrics make(QList<LyricLine> lines, bool isSynced, QString source);

    // The line being sung at `t`: the last line whose time is <= t (the last
    // of several with that time); none before the first line, without lines or
    // for a NaN time.
    std::optional<int> index(double t) const;

    bool operator==(const Lyrics&) const = default;
};
