#pragma once

#include "model/lyrics/TimedWord.h"

#include <QList>
#include <QString>

#include <limits>

// One line of lyrics. The parsers leave `end` at the greatest finite double;
// Lyrics::make sets it.
struct LyricLine {
    double time = 0;  // seconds from the start of the track
    QString text;     // may be empty (an instrumental gap)
    double end = std::numeric_limits<double>::max();
    QList<TimedWord> words;  // as the source gave them; empty when it gave none

    // The words as given, or, without them, the text's words tiling the line
    // from `time` to `end` by weight (LyricWords); over at least 0.001 s, so a
    // line that ends where it starts still orders its words.
    QList<TimedWord> timedWords() const;

    bool operator==(const LyricLine&) const = default;
};
