/*
 * Feeds texts to three lyric parsers and checks the lines that come back. The LRC cases are tables
 * run through expectParsed, which reduces the parsed lines to time and text, so ends and word
 * times are left to a test of their own. The LyricsFile tests cover the indented format, its word
 * times and the unquoting of its values. Plain lyrics are timed by row number. At the end, random
 * text goes through the three parsers in turn.
 */
#include "lyrics/formats/LRC.h"
#include "lyrics/formats/LyricsFile.h"
#include "lyrics/formats/PlainLyrics.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct Timed {
    double time;
    QString text;
};

std::vector<Timed> timed(const QList<LyricLine>& lines) {
    std::vector<Timed> result;
    for (const auto& line : lines) result.push_back({line.time, line.text});
    return result;
}

// Times are compared exactly, so a parser has to arrive at the very double of the literal: minute
// 1 and 2.5 seconds must give 62.5. EXPECT_EQ on the vectors needs this operator, and PrintTo
// below makes a failure readable.
bool operator==(const Timed& a, const Timed& b) { return a.time == b.time && a.text == b.text; }
void PrintTo(const Timed& t, std::ostream* os) { *os << t.time << " \"" << t.text.toStdString() << "\""; }

// An LRC text and the lines it reads as.
struct LrcCase {
    const char* text;
    std::vector<Timed> lines;
};

void expectParsed(const std::vector<LrcCase>& cases) {
    for (const auto& c : cases) EXPECT_EQ(timed(LRC::parse(QString::fromUtf8(c.text))), c.lines) << c.text;
}

}  // namespace

TEST(LRC, ReadsStampsByTheirRules) {
    // Seconds may pass 59: 0:75 is 75 s, just as 100:00 is 6000 s. Digits after a second colon are
    // decimals too, so :50 and .500 both add half a second. Several stamps share the text after
    // the last of them. The result is sorted by time, and lines of equal time keep the order of
    // the text (b before a).
    const std::vector<LrcCase> cases{
        {"[01:02.5]Hi", {{62.5, "Hi"}}},
        {"[1:02] Hi ", {{62, "Hi"}}},
        {"[00:05:50]colon", {{5.5, "colon"}}},
        {"[00:05.500]x", {{5.5, "x"}}},
        {"[100:00]long", {{6000, "long"}}},
        {"[0:75]over", {{75, "over"}}},
        {"[00:01.1234]four digits", {}},
        {"[01:00:01.00]hours", {}},
        {"[00:07.00]", {{7, ""}}},
        {"[ar:Band]\nno brackets\n\n", {}},
        {"[00:20]second\n[00:10]first", {{10, "first"}, {20, "second"}}},
        {"[00:01][00:03]both \x20", {{1, "both"}, {3, "both"}}},
        {"[00:01]dropped[00:02]kept", {{1, "kept"}, {2, "kept"}}},
        {"[00:02]b\n[00:02]a", {{2, "b"}, {2, "a"}}},
        {"[00:01]crlf\r\n[00:02]next", {{1, "crlf"}, {2, "next"}}},
        {"[00:01]\u3000wide\u00a0", {{1, "wide"}}},
    };
    expectParsed(cases);
}

// Taking a stamp out must not leave a double space behind: "Well <00:12.52>I" and "Well <00:12.52>
// I" both read "Well I". What does not have the form of a stamp, such as a four-digit fraction or
// loose angle brackets, stays in the text.
TEST(LRC, TakesWordStampsOutOfTheText) {
    // Lines shaped like those of published files in the "enhanced" form.
    const std::vector<LrcCase> cases{
        {"[00:23.10]<00:23.997>又<00:24.694>是<00:25.100>九月", {{23.1, "又是九月"}}},
        {"[00:12.00]<00:12.00>Well <00:12.52>I <00:12.98>wonder<00:13.40>", {{12, "Well I wonder"}}},
        {"[00:12.00] <00:12.00> Well <00:12.52> I <00:12.98> wonder <00:13.40> ", {{12, "Well I wonder"}}},
        {"[01:02.5]<01:02.50><01:03.10>", {{62.5, ""}}},
        {"[00:05.00]<00:05.00>", {{5, ""}}},
        {"[00:01]<00:01.1234>x", {{1, "<00:01.1234>x"}}},
        {"[00:01]a < b > c", {{1, "a < b > c"}}},
        {"[00:01]<00:01.00>one\r\n[00:02]<00:02:50>two", {{1, "one"}, {2, "two"}}},
    };
    expectParsed(cases);
}

TEST(LRC, LeavesEndsAndWordsToLyricsMake) {
    const auto lines = LRC::parse("[00:01]a");
    ASSERT_EQ(lines.size(), 1);
    // The largest double marks an end that is not known yet. It compares as later than any finite
    // position, so code that uses the parsed lines directly must expect it.
    EXPECT_EQ(lines[0].end, std::numeric_limits<double>::max());
    EXPECT_TRUE(lines[0].words.isEmpty());
}

TEST(LyricsFile, ReadsLinesWordsAndTimes) {
    const QString text = QStringLiteral(
        "version: 1\n"
        "- text: ignored before lines\n"
        "lines:\n"
        "- text: \"Hello world\"\n"
        "  start_ms: 1500\n"
        "  end_ms: 9999\n"
        "  words:\n"
        "    - text: Hello\n"
        "      start_ms: 1500\n"
        "      end_ms: 1900\n"
        "    - text: 'world'\n"
        "      start_ms: nope\n"
        "- text: second\n"
        " start_ms: 4000\n"
        "  - text: third\n"
        "  - text: fourth\n"
        "  words:\n"
        "\t- text: tabbed\n"
        "- text: ''\n");
    const auto lines = LyricsFile::parse(text);
    // The item before "lines:" and the last one, whose text is empty, are dropped. The unindented
    // "second" closes the word list above it.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0].text, "Hello world");
    EXPECT_EQ(lines[0].time, 1.5);
    // A start that is no number and an end that is missing both become 0, and the word itself is
    // kept. Milliseconds turn into seconds: 1900 is 1.9.
    EXPECT_EQ(lines[0].words, (QList<TimedWord>{{"Hello", 1.5, 1.9}, {"world", 0, 0}}));
    EXPECT_EQ(lines[1].text, "second");
    EXPECT_EQ(lines[1].time, 4.0);
    EXPECT_TRUE(lines[1].words.isEmpty());
    // Without "words:" an indented item is a line of its own; a tab ends the indentation.
    // "end_ms:" under a line changes nothing.
    EXPECT_EQ(lines[2].text, "third");
    EXPECT_EQ(lines[3].text, "fourth");
    EXPECT_EQ(lines[4].text, "tabbed");
    EXPECT_EQ(lines[4].time, 0);
}

TEST(LyricsFile, NeedsLinesAndNonEmptyTexts) {
    EXPECT_TRUE(LyricsFile::parse("- text: a\n  start_ms: 10").isEmpty());
    EXPECT_TRUE(LyricsFile::parse("lines:\n- text: \n- text: \"\"").isEmpty());
    EXPECT_TRUE(LyricsFile::parse("").isEmpty());
}

TEST(LyricsFile, UnquotesValues) {
    struct Case {
        const char* line;
        const char* value;
    };
    // Quotes come off when the same mark opens and closes the value; a lone or mismatched mark is
    // part of the text. A doubled single quote stands for one, while a backslash escapes inside
    // double quotes.
    const std::vector<Case> cases{
        {"- text: 'it''s'", "it's"},
        {R"(- text: "say \"hi\"")", R"(say "hi")"},
        {R"(- text: "a\\b")", R"(a\b)"},
        {R"(- text: "back\\\"")", R"(back\")"},
        {"- text: \"open", "\"open"},
        {"- text: 'x\"", "'x\""},
        {"- text: \"", "\""},
        {"- text:    plain  ", "plain"},
        {"- text:", ""},
    };
    // The line is trimmed before the call, so spaces at its end are gone by then; those between
    // key and value are left for scalar to drop.
    for (const auto& c : cases)
        EXPECT_EQ(LyricsFile::scalar("- text:", QString::fromUtf8(c.line).trimmed()), QString::fromUtf8(c.value))
            << c.line;
}

TEST(PlainLyrics, OneLinePerSecondUntrimmed) {
    // The blank row keeps its place and its second, so "three " comes at 2 and not at 1.
    EXPECT_EQ(timed(PlainLyrics::parse(" one\n\nthree ")), (std::vector<Timed>{{0, " one"}, {1, ""}, {2, "three "}}));
    EXPECT_EQ(timed(PlainLyrics::parse("a\r\nb")), (std::vector<Timed>{{0, "a"}, {1, "b"}}));
}

TEST(LyricsParsers, SurviveGarbage) {
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(27);
    const QString pieces[] = {"[",      "]",      ":",         ".",       "0", "12",     "999",       "- text:",
                              "words:", "lines:", "start_ms:", "end_ms:", "'", "\"",     "\\",        " ",
                              "  ",     "\n",     "\r",        "\t",      "é", "\u0301", "\U0001F600"};
    for (int round = 0; round < 400; ++round) {
        QString text;
        const int count = int(random() % 60);
        for (int i = 0; i < count; ++i) {
            // About one piece in five is a random UTF-16 unit, which can be half of a surrogate
            // pair.
            if (random() % 5 == 0)
                text.append(QChar(char16_t(random() % 0x10000)));
            else
                text.append(pieces[random() % std::size(pieces)]);
        }
        for (const auto& line : LRC::parse(text)) EXPECT_GE(line.time, 0);
        LyricsFile::parse(text);
        PlainLyrics::parse(text);
    }
}
