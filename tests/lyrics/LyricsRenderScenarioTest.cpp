/*
 * Plays a scripted scenario through the program and checks the pictures that its render events
 * write. The script supplies a lyrics service, a player and a queued track, then asks for several
 * views and records the state. The test first makes sure that the lyrics arrived, since the
 * pictures mean nothing without them, and then examines each PNG by size and pixels.
 */
#include "support/ImageChecks.h"
#include "support/ScenarioRun.h"
#include "support/TestHost.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

// The lyric renderers drawn by the program's "render" event, from the lyrics
// that a stand-in lyrics service gives the playing track.

namespace {

// The track is queued at 1 s from position 10, so a render at 4 s falls at 10 + 3 = 13 s, between
// the stamps 12 and 30. Pictures are named after the view and the index of the render event,
// counted from 0: the constellation is the third and becomes constellation-2.png. The state comes
// last, at 4.5 s, after the renders.
const QByteArray kScenario = R"({"events": [
    {"at": 0, "event": "lyricsService", "routes": {"/api/get": {"body": {"id": 7, "trackName": "Tide",
        "artistName": "Mira Vale", "albumName": "Shore", "duration": 200, "instrumental": false,
        "plainLyrics": "One\nTwo", "syncedLyrics": "[00:05.00]Stars over the shore\n[00:12.00]Two\n[00:30.00]Three"}},
        "/api/search": {"status": 500}}},
    {"at": 0.5, "event": "launch", "app": "com.spotify.client"},
    {"at": 0.5, "event": "permission", "app": "com.spotify.client", "answer": "granted"},
    {"at": 1, "event": "queue", "player": "spotify", "tracks": [{"id": "spotify:track:tide", "title": "Tide",
        "artist": "Mira Vale", "album": "Shore", "duration": 200}], "position": 10, "playing": true},
    {"at": 4, "event": "render", "view": "lyrics"},
    {"at": 4, "event": "render", "view": "kinetic", "palette": {"brightness": 0.7, "color": "#C83C3C"},
        "leading": 80, "glow": true, "design": "serif"},
    {"at": 4, "event": "render", "view": "constellation", "size": [800, 500], "frozenAt": 9,
        "span": [0.1, 0.9], "arrival": 0.5},
    {"at": 4, "event": "render", "view": "kinetic", "frozenAt": 1},
    {"at": 4, "event": "render", "view": "tunnel"},
    {"at": 4, "event": "render", "view": "kinetic", "size": [0, 5]},
    {"at": 4.5, "event": "state", "label": "drawn"}]})";

}  // namespace

TEST(LyricsRenderScenario, RenderEventsDrawEachViewOfTheModelsLyrics) {
    TestHost env;
    const ScenarioRun run = ScenarioRun::start(env.home(), kScenario);
    ASSERT_EQ(run.states.size(), 1) << run.errors.toStdString();
    ASSERT_EQ(run.states[0]["lyrics"].toObject()["lines"], 3) << "the track's lyrics arrived";

    // 13 s into the track: "Two" is sung.
    const QImage lyrics(run.out + "/lyrics-0.png");
    // This render event names no size, so the picture has the view's own. The same goes for the
    // first kinetic picture below.
    ASSERT_EQ(lyrics.size(), QSize(430, 110));
    EXPECT_FALSE(ImageChecks::fullyTransparent(lyrics));
    EXPECT_EQ(ImageChecks::at(lyrics, 200, 0).alpha(), 0) << "a clear background";

    const QImage kinetic(run.out + "/kinetic-1.png");
    ASSERT_EQ(kinetic.size(), QSize(1512, 982));
    // Lightness runs from 0 to 255, so this counts pixels that are nearly opaque and very dark.
    EXPECT_GT(ImageChecks::count(kinetic, [](const QColor& c) { return c.alpha() > 200 && c.lightness() < 60; }), 0)
        << "black ink on the bright palette";

    // Frozen at 9 s: every word of the first line is lit.
    const QImage constellation(run.out + "/constellation-2.png");
    ASSERT_EQ(constellation.size(), QSize(800, 500));
    EXPECT_FALSE(ImageChecks::fullyTransparent(constellation));

    // Frozen before the first line: nothing drawn, yet the picture is written.
    const QImage before(run.out + "/kinetic-3.png");
    // A missing or unreadable file gives a null image, which tells "nothing was written" from "an
    // empty picture was written". The first line starts at 5 s and this render is frozen at 1 s.
    ASSERT_FALSE(before.isNull());
    EXPECT_TRUE(ImageChecks::fullyTransparent(before));

    // Bad fields are named and the event skipped.
    EXPECT_TRUE(run.errors.contains(R"(scenario: "render" needs "view")")) << run.errors.toStdString();
    // The size [0, 5] has no width. "tunnel", checked above, is not a known view.
    EXPECT_TRUE(run.errors.contains(R"(scenario: "render" needs "size")")) << run.errors.toStdString();
    EXPECT_FALSE(QFile::exists(run.out + "/tunnel-4.png"));
    EXPECT_FALSE(QFile::exists(run.out + "/kinetic-5.png"));
}
