/*
 * Checks how Lyrics::make turns parsed lines into a usable list and how index finds the current
 * line in it. Make sorts by time, closes each line at the start of the next and repairs timed
 * words that have no length. Index relies on that sorted order and returns the last line whose
 * time has been reached.
 */
#include "model/lyrics/Lyrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// Make replaces this value, so the ends checked below come from the neighbouring lines and not
// from the input.
constexpr double kOpen = std::numeric_limits<double>::max();  // a line's end as the parsers leave it

LyricLine line(double time, const QString& text, QList<TimedWord> words = {}) {
    return LyricLine{time, text, kOpen, std::move(words)};
}

QStringList texts(const Lyrics& lyrics) {
    QStringList result;
    for (const auto& l : lyrics.lines) result.append(l.text);
    return result;
}

}  // namespace

// Of two lines at 20 s, the first ends where it starts, at 20, and the second is last, so it ends
// at 20 + 6 = 26.
TEST(Lyrics, MakeSortsStablyAndEndsEachLineAtTheNext) {
    const Lyrics lyrics =
        Lyrics::make({line(20, "c"), line(5, "a"), line(20, "d"), line(12, "b")}, true, "lrclib/get+words");
    EXPECT_EQ(texts(lyrics), (QStringList{"a", "b", "c", "d"})) << "equal times keep their input order";
    QList<double> ends;
    for (const auto& l : lyrics.lines) ends.append(l.end);
    EXPECT_EQ(ends, (QList<double>{12, 20, 20, 26})) << "the last line ends 6 s after it starts";
    EXPECT_TRUE(lyrics.isSynced);
    EXPECT_EQ(lyrics.source, "lrclib/get+words");
    EXPECT_EQ(lyrics.index(20), 3) << "at a shared time, the last of those lines";

    const Lyrics single = Lyrics::make({line(42.5, "only")}, false, "lrclib/get(plain)");
    ASSERT_EQ(single.lines.size(), 1);
    EXPECT_EQ(single.lines[0].end, 48.5);
    EXPECT_FALSE(single.isSynced);
}

// A line's end plays no part in the search: "c" ends at 36 but is still current at 36.5 and at
// infinity. Before the first line, for NaN and for an empty list there is no index.
TEST(Lyrics, IndexIsTheLastLineStartedByThatTime) {
    const Lyrics lyrics = Lyrics::make({line(10, "a"), line(20, "b"), line(30, "c")}, true, "test");
    const Lyrics empty = Lyrics::make({}, true, "test");
    EXPECT_TRUE(empty.lines.isEmpty());
    const struct {
        double t;
        std::optional<int> expected;
    } cases[] = {
        {-1e9, std::nullopt},
        {9.999, std::nullopt},
        {10, 0},
        {19.999, 0},
        {20, 1},
        {29.5, 1},
        {30, 2},
        {36.5, 2},
        {1e12, 2},
        {std::numeric_limits<double>::infinity(), 2},
        {std::nan(""), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(lyrics.index(c.t), c.expected);
        EXPECT_EQ(empty.index(c.t), std::nullopt);
    }
}

TEST(Lyrics, IndexAgreesWithALinearScanOverManyLines) {
    // Uneven gaps and runs of equal times, where an off-by-one in the search shows.
    QList<LyricLine> lines;
    for (int i = 0; i < 37; ++i) lines.append(line(double((i * 7) / 3), QString::number(i)));
    const Lyrics lyrics = Lyrics::make(lines, true, "test");
    // The range begins before the first line at 0 and runs past the last at 84. Half-second steps
    // are exact in a double, so t falls right on line times as well as between them.
    for (double t = -1; t < 90; t += 0.5) {
        std::optional<int> expected;
        // The scan doesn't stop at the first match; overwriting expected leaves the last line
        // started by t.
        for (int i = 0; i < lyrics.lines.size(); ++i)
            if (lyrics.lines[i].time <= t) expected = i;
        EXPECT_EQ(lyrics.index(t), expected) << t;
    }
}

// Only a word whose end is not after its start is changed. Its new end is the next word's start,
// or the line's end for the last word, but at least 0.05 s after its own start. So a word at 12
// with a neighbour at 12.02 ends at 12.05 and overlaps it.
TEST(Lyrics, MakeRepairsWordsThatDoNotEndAfterTheyStart) {
    using Words = QList<TimedWord>;
    const struct {
        const char* what;
        Words given;
        Words expected;  // on a line from 10 s to 14 s
    } cases[] = {
        {"three untimed words: the last runs to the line's end",
         {{"a", 0, 0}, {"b", 0, 0}, {"c", 0, 0}},
         {{"a", 0, 0.05}, {"b", 0, 0.05}, {"c", 0, 14}}},
        {"a far neighbour: up to its start", {{"x", 12, 12}, {"y", 12.5, 13}}, {{"x", 12, 12.5}, {"y", 12.5, 13}}},
        {"a near neighbour: at least 0.05 s", {{"x", 12, 12}, {"y", 12.02, 13}}, {{"x", 12, 12.05}, {"y", 12.02, 13}}},
        {"an end before the start", {{"x", 12, 11}, {"y", 13, 13.5}}, {{"x", 12, 13}, {"y", 13, 13.5}}},
        {"the last word past the line's end", {{"x", 11, 12}, {"y", 14.5, 14.5}}, {{"x", 11, 12}, {"y", 14.5, 14.55}}},
        {"sound words are left alone", {{"x", 10, 10.01}, {"y", 13, 20}}, {{"x", 10, 10.01}, {"y", 13, 20}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The second line, at 14 s, is what gives the first line its end of 14.
        const Lyrics lyrics = Lyrics::make({line(10, "la la la", c.given), line(14, "next")}, true, "test");
        EXPECT_EQ(lyrics.lines[0].words, c.expected);
    }
}
