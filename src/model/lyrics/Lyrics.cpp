#include "model/lyrics/Lyrics.h"

#include <algorithm>

namespace {

bool needsRepair(const QList<TimedWord>& words) {
    return std::any_of(words.cbegin(), words.cend(), [](const TimedWord& w) { return !(w.start < w.end); });
}

}  // namespace

Lyrics Lyrics::make(QList<LyricLine> lines, bool isSynced, QString source) {
    const auto byTime = [](const LyricLine& a, const LyricLine& b) { return a.time < b.time; };
    // Sources almost always come in order; checking first spares the sort's buffer.
    if (!std::is_sorted(lines.cbegin(), lines.cend(), byTime)) std::stable_sort(lines.begin(), lines.end(), byTime);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) lines[i].end = lines[i + 1].time;
    if (!lines.isEmpty()) lines.back().end = lines.back().time + 6.0;
    for (auto& line : lines) {
        // Touching the words only when one is broken keeps them shared with the caller's copy.
        if (!needsRepair(line.words)) continue;
        for (qsizetype j = 0; j < line.words.size(); ++j) {
            auto& word = line.words[j];
            if (word.start < word.end) continue;
            const double next = j + 1 < line.words.size() ? line.words[j + 1].start : line.end;
            word.end = std::max(next, word.start + 0.05);
        }
    }
    return Lyrics{std::move(lines), isSynced, std::move(source)};
}

std::optional<int> Lyrics::index(double t) const {
    // Written so that a NaN time, which no line is sung at, gives none as well.
    if (lines.isEmpty() || !(t >= lines.front().time)) return std::nullopt;
    int lo = 0, hi = int(lines.size()) - 1, result = 0;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (t >= lines[mid].time) {
            result = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return result;
}
