#pragma once

#include <QList>
#include <QString>

// A line's words weighted by length, for lighting them one after another when
// the source gave no word timings.
struct LyricWords {
    struct Word {
        QString text;
        // The fraction of the line's duration at which the word starts: 0 for
        // the first word, below 1 for every word.
        double start = 0;
        bool operator==(const Word&) const = default;
    };

    // Splits at U+0020 only (a tab or another blank stays inside its word) and
    // drops empty pieces. A word weighs its length in user-perceived
    // characters plus 1, so an accented letter or a flag counts once.
    explicit LyricWords(const QString& text);

    // How many words are lit once `progress` (the fraction of the line's
    // duration passed) is reached: the first at 0, none below 0, and all from
    // 0.92 on, so the last word lights before the line ends.
    int litCount(double progress) const;

    QList<Word> words;
};
