/*
 * Checks the record of what is playing: its equality, its position at a given moment, the text
 * shown for a time and the track ids built for each source. The stored position belongs to the
 * moment in anchoredAt, so a playing track's position is worked out from the two on request. Most
 * tests start from the same sample and change only the fields in question.
 */
#include "model/media/NowPlaying.h"

#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// A fixed moment in UTC, so results don't depend on the machine's clock or time zone.
const QDateTime kNoon(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC);

NowPlaying sample() {
    NowPlaying n;
    n.trackID = "spotify:track:4uLU6hMCjMI75M1A2tKUQC";
    n.title = "Café";
    n.artist = "Artist";
    n.album = "Album";
    n.duration = 200;
    n.isPlaying = true;
    n.position = 12.5;
    n.anchoredAt = kNoon;
    n.artworkURL = QUrl("https://example.com/cover.jpg");
    n.player = Player::spotify;
    return n;
}

}  // namespace

// Text is compared by canonical equivalence, so "é" as one character or as e plus an accent is
// equal, while a plain "e" or another case is not. Moments are compared as instants, whatever
// their zone. Numbers have no tolerance: 200 and 200.001 differ.
TEST(NowPlaying, EqualityLooksAtEveryField) {
    struct Case {
        const char* what;
        std::function<void(NowPlaying&)> change;
        bool equal;
    };
    const QString decomposed = QString("Cafe") + QChar(0x0301);  // e + combining acute
    const Case cases[] = {
        {"nothing", [](NowPlaying&) {}, true},
        {"title in decomposed form", [&](NowPlaying& n) { n.title = decomposed; }, true},
        {"same moment in another zone", [](NowPlaying& n) { n.anchoredAt = kNoon.toTimeZone(QTimeZone(3600)); }, true},
        {"trackID", [](NowPlaying& n) { n.trackID = "spotify:track:other"; }, false},
        {"title", [](NowPlaying& n) { n.title = "Cafe"; }, false},
        {"artist", [](NowPlaying& n) { n.artist = "artist"; }, false},
        {"album", [](NowPlaying& n) { n.album = ""; }, false},
        {"duration", [](NowPlaying& n) { n.duration = 200.001; }, false},
        {"isPlaying", [](NowPlaying& n) { n.isPlaying = false; }, false},
        {"position", [](NowPlaying& n) { n.position = 12.75; }, false},
        {"anchoredAt", [](NowPlaying& n) { n.anchoredAt = kNoon.addMSecs(1); }, false},
        {"artworkURL removed", [](NowPlaying& n) { n.artworkURL.reset(); }, false},
        {"artworkURL", [](NowPlaying& n) { n.artworkURL = QUrl("https://example.com/other.jpg"); }, false},
        {"player", [](NowPlaying& n) { n.player = Player::music; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NowPlaying changed = sample();
        c.change(changed);
        // Both orders are checked, since equality has to be symmetric.
        EXPECT_EQ(changed == sample(), c.equal);
        EXPECT_EQ(sample() == changed, c.equal);
    }
}

TEST(NowPlaying, NaNNeverComparesEqualAndNoArtworkEqualsNoArtwork) {
    NowPlaying a = sample();
    a.artworkURL.reset();
    NowPlaying b = a;
    EXPECT_TRUE(a == b);
    a.duration = std::numeric_limits<double>::quiet_NaN();
    const NowPlaying copy = a;
    EXPECT_FALSE(a == copy);
    NowPlaying p = b;
    p.position = std::numeric_limits<double>::quiet_NaN();
    // Even a record compared with itself is unequal when it holds NaN, so equality must not take a
    // shortcut for identical objects.
    EXPECT_FALSE(p == p);
}

// While playing, the time since the anchor is added, but never a negative amount: anchored 10 s
// ahead, 42 stays 42. The cap at the duration holds for paused tracks too and is dropped when the
// duration is 0. There is no lower bound, so -5 after 2 s is -3.
TEST(NowPlaying, LivePosition) {
    struct Case {
        const char* what;
        bool playing;
        double position, duration;
        double anchorAgo;  // seconds before the moment asked about; negative: after it
        double expected;
    };
    const Case cases[] = {
        {"paused, long after the anchor", false, 42, 200, 1000, 42},
        {"paused, anchored in the future", false, 42, 200, -50, 42},
        {"paused past the end stays capped", false, 250, 200, 0, 200},
        {"paused, negative position kept", false, -3, 200, 100, -3},
        {"playing grows with time", true, 10, 200, 30.5, 40.5},
        {"playing, capped at the duration", true, 195, 200, 10, 200},
        {"playing, no duration: uncapped", true, 195, 0, 10, 205},
        {"playing, anchored in the future: no less than stored", true, 42, 200, -10, 42},
        {"playing, negative position grows but is not clamped", true, -5, 200, 2, -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NowPlaying n = sample();
        n.isPlaying = c.playing;
        n.position = c.position;
        n.duration = c.duration;
        // The sample is anchored at noon, so the moment asked about is moved instead of the
        // anchor; 30.5 s becomes 30500 ms.
        const QDateTime at = kNoon.addMSecs(qint64(c.anchorAgo * 1000));
        EXPECT_DOUBLE_EQ(n.livePosition(at), c.expected);
    }
}

// Seconds are rounded down, so 59.99 is still 0:59, and minutes run on without hours: 3725 is 62 ×
// 60 + 5, shown as 62:05. Any value below zero, however small, shows dashes, but -0.0 equals zero
// and doesn't. NaN, infinities and 1e19, which is too large for a 64-bit integer, show dashes too.
TEST(NowPlaying, FormatTime) {
    struct Case {
        double seconds;
        const char* text;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {0, "0:00"},     {59.99, "0:59"}, {60, "1:00"},    {61.5, "1:01"},    {3600, "60:00"},
        {3725, "62:05"}, {-0.0, "0:00"},  {-1, "--:--"},   {-0.001, "--:--"}, {std::nan(""), "--:--"},
        {inf, "--:--"},  {-inf, "--:--"}, {1e19, "--:--"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(formatTime(c.seconds), QString(c.text));
    }
}

// For the YouTube addresses the id keeps the v parameter and drops the list and time, so the same
// video gives the same id wherever it was opened. The title follows after #. Empty artist or album
// parts keep their separators, as in "music:|Untitled|".
TEST(NowPlaying, TrackIdentifierOfEachSource) {
    struct Case {
        const char* source;
        QString id;
        QString expected;
    };
    const Case cases[] = {
        {"spotify song", TrackIDs::spotify("spotify:track:4uLU6hMCjMI75M1A2tKUQC"),
         "spotify:track:4uLU6hMCjMI75M1A2tKUQC"},
        {"spotify other kind, as reported", TrackIDs::spotify("spotify:media:Ab12"), "spotify:media:Ab12"},
        {"music", *TrackIDs::music("Björk", "Jóga", "Homogenic"), "music:Björk|Jóga|Homogenic"},
        {"music, missing parts", *TrackIDs::music("", "Untitled", ""), "music:|Untitled|"},
        {"page media",
         TrackIDs::browser("https://www.youtube.com/watch?v=abc&list=PL1&t=30", "Song - Band & Co (Live)"),
         "browser:https://www.youtube.com/watch?v=abc#Song - Band & Co (Live)"},
        {"page media, no query", TrackIDs::browser("https://soundcloud.com/band/song", "Song"),
         "browser:https://soundcloud.com/band/song#Song"},
        {"tab only", TrackIDs::browserTab("https://www.youtube.com/watch?v=abc&t=5", "Band - Song"),
         "browsertab:https://www.youtube.com/watch?v=abc#Band - Song"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(c.id, c.expected);
    }
    // Without a title there is no music id, which is why music() returns an optional; the cases
    // above can dereference it because their titles are set.
    EXPECT_EQ(TrackIDs::music("Artist", "", "Album"), std::nullopt);
}
