/*
 * Gives a lyric line its word timings, estimating them from word lengths when the source sent
 * none.
 */
#include "model/lyrics/LyricLine.h"

#include "model/lyrics/LyricWords.h"

QList<TimedWord> LyricLine::timedWords() const {
    if (!words.isEmpty()) return words;
    const LyricWords estimated(text);
    QList<TimedWord> result;
    result.reserve(estimated.words.size());
    const double span = end - time > 0.001 ? end - time : 0.001;
    for (qsizetype k = 0; k < estimated.words.size(); ++k) {
        const double from = estimated.words[k].start;
        // For "go home" the weights 3 and 5 start the second word at 3/8, so between 10 s and 18 s
        // it begins at 13 s.
        const double to = k + 1 < estimated.words.size() ? estimated.words[k + 1].start : 1.0;
        result.append(TimedWord{estimated.words[k].text, time + from * span, time + to * span});
    }
    return result;
}
