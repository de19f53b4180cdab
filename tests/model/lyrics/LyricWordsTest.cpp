/*
 * Checks how a line's text is cut into words and how those words are spread over time. Each word
 * weighs its user-perceived characters plus one, and its start is the share of the total weight
 * that comes before it, from 0 up to 1. LyricWords gives these fractions and the number of words
 * lit at a given progress. LyricLine scales the same weights to seconds when the line has no timed
 * words of its own.
 */
#include "model/lyrics/LyricLine.h"
#include "model/lyrics/LyricWords.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

QStringList wordTexts(const LyricWords& words) {
    QStringList result;
    for (const auto& w : words.words) result.append(w.text);
    return result;
}

QList<double> starts(const LyricWords& words) {
    QList<double> result;
    for (const auto& w : words.words) result.append(w.start);
    return result;
}

}  // namespace

// Runs of spaces count as one break, and spaces at either end make no empty words. Tabs, line
// feeds, no-break and ideographic spaces stay inside a word.
TEST(LyricWords, SplitsAtPlainSpacesOnly) {
    const struct {
        QString text;
        QStringList words;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"  run   of spaces ", {"run", "of", "spaces"}},
        {"tab\tstays inside", {"tab\tstays", "inside"}},
        {QString("no") + QChar(0x00A0) + "break", {QString("no") + QChar(0x00A0) + "break"}},
        {QString("ideographic") + QChar(0x3000) + "space", {QString("ideographic") + QChar(0x3000) + "space"}},
        {"line\nfeed too", {"line\nfeed", "too"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const LyricWords words(c.text);
        EXPECT_EQ(wordTexts(words), c.words);
        if (!words.words.isEmpty()) {
            // Leading spaces add no weight, so the first word starts at 0 even in "  run".
            EXPECT_EQ(words.words[0].start, 0);
        }
    }
}

TEST(LyricWords, WeighsWordsByUserPerceivedCharacters) {
    // Five characters plus one is 6 for both words, so the second starts at 6/12. In the next line
    // the weights are 2, 3 and 4, giving 2/9 and then (2 + 3)/9.
    EXPECT_EQ(starts(LyricWords("hello world")), (QList<double>{0, 0.5}));
    EXPECT_EQ(starts(LyricWords("a bb ccc")), (QList<double>{0, 2.0 / 9, 5.0 / 9}));

    // "été" written with combining accents is five code units but three
    // characters, and a flag is four code units but one: weights 4, 2 and 3.
    const QString ete = QString("e") + QChar(0x0301) + "te" + QChar(0x0301);
    const QString flag = QString::fromUtf8("\U0001F1EB\U0001F1F7");
    ASSERT_EQ(ete.size(), 5);
    ASSERT_EQ(flag.size(), 4);
    const LyricWords words(ete + " " + flag + " ok");
    EXPECT_EQ(wordTexts(words), (QStringList{ete, flag, "ok"}));
    EXPECT_EQ(starts(words), (QList<double>{0, 4.0 / 9, 6.0 / 9}));
}

TEST(LyricWords, LitCountLightsTheFirstWordAtOnceAndAllBeforeTheEnd) {
    // Words light a little before their start: the second between 0.26 and 0.27 although it starts
    // at about 0.286, the third between 0.52 and 0.53 against 0.571. Progress 0 already lights one
    // word, anything past 1 stays at three, and a negative or NaN progress lights none.
    const LyricWords three("one two three");  // weights 4, 4, 6: starts 0, 4/14, 8/14
    const LyricWords none("");
    const struct {
        double progress;
        int lit;
    } cases[] = {
        {-0.1, 0}, {0, 1}, {0.26, 1}, {0.27, 2}, {0.52, 2}, {0.53, 3}, {0.92, 3}, {1, 3}, {7, 3}, {std::nan(""), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        EXPECT_EQ(three.litCount(c.progress), c.lit);
        EXPECT_EQ(none.litCount(c.progress), 0);
    }
}

TEST(LyricLine, TimedWordsAreGivenOrTileTheLineByWeight) {
    using Words = QList<TimedWord>;
    // Weights 2 and 4 over the 6 s from 3 to 9 give 2 s and 4 s. A line that doesn't end after its
    // start is treated as 0.001 s long, so its words still have a positive length: two equal ones
    // get 0.0005 s each.
    const struct {
        const char* what;
        LyricLine line;
        Words expected;
    } cases[] = {
        {"two five-letter words", {10, "hello world", 14, {}}, {{"hello", 10, 12}, {"world", 12, 14}}},
        {"weights 2 and 4", {3, "a bcd", 9, {}}, {{"a", 3, 5}, {"bcd", 5, 9}}},
        {"a line ending where it starts", {10, "ab cd", 10, {}}, {{"ab", 10, 10.0005}, {"cd", 10.0005, 10.001}}},
        {"a line ending before it starts", {10, "word", 9, {}}, {{"word", 10, 10.001}}},
        {"no words", {10, "   ", 14, {}}, {}},
        {"given words, as given", {10, "ignored text", 14, {{"own", 11, 11.5}}}, {{"own", 11, 11.5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Words words = c.line.timedWords();
        ASSERT_EQ(words.size(), c.expected.size());
        for (qsizetype i = 0; i < words.size(); ++i) {
            EXPECT_EQ(words[i].text, c.expected[i].text);
            EXPECT_DOUBLE_EQ(words[i].start, c.expected[i].start);
            EXPECT_DOUBLE_EQ(words[i].end, c.expected[i].end);
        }
    }
}
