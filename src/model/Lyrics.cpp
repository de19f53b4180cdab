/*
 * Prepares a track's lines once, then finds the line for a moment by binary search. Sorting comes
 * first because both the line ends and the search depend on time order.
 */
#include "model/Lyrics.h"

#include <algorithm>

Lyrics Lyrics::make(QList<LyricLine> lines, bool isSynced, QString source) {
    // Stable, so lines with equal times keep the order they were given in.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const LyricLine& a, const LyricLine& b) { return a.time < b.time; });
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) lines[i].end = lines[i + 1].time;
    // Lines at 10 and 14 end at 14 and 20.
    if (!lines.isEmpty()) lines.back().end = lines.back().time + 6.0;
    for (auto& line : lines) {
        for (qsizetype j = 0; j < line.words.size(); ++j) {
            auto& word = line.words[j];
            if (word.start < word.end) continue;
            const double next = j + 1 < line.words.size() ? line.words[j + 1].start : line.end;
            // A word at 3 whose successor also starts at 3 ends at 3.05, never at zero length.
            word.end = std::max(next, word.start + 0.05);
        }
    }
    return Lyrics{std::move(lines), isSynced, std::move(source)};
}

std::optional<int> Lyrics::index(double t) const {
    if (lines.isEmpty() || t < lines.front().time) return std::nullopt;
    int lo = 0, hi = int(lines.size()) - 1, result = 0;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (t >= lines[mid].time) {
            // Keeps the match and looks further right, so the last of several equal times wins.
            result = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return result;
}
