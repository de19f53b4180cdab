/*
 * Runs the program through one scenario and judges it by the pictures it saves and the errors it
 * prints. Pictures are numbered by render event, counted from 0 over both views and including
 * those that draw nothing: warp-0 is refused, lava-1 to warp-4 are drawn, and 5 to 7 are refused
 * again.
 */
#include "support/ImageChecks.h"
#include "support/ScenarioRun.h"
#include "support/TestHost.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

// The lava and warp lock-screen styles drawn by the program's "render"
// event, the warp from the lyrics a stand-in lyrics service gives the
// playing track.

namespace {

// Order matters at second 1: the first warp is asked for before the queue event brings a track.
// The search route answers 500, so the lyrics must come from /api/get. In this raw string the \n
// between lyric lines stays an escape for the JSON parser.
const QByteArray kScenario = R"({"events": [
    {"at": 0, "event": "screens", "screens": [{"id": 1, "builtIn": true, "frame": [0, 0, 1512, 982]}]},
    {"at": 0, "event": "lyricsService", "routes": {"/api/get": {"body": {"id": 7, "trackName": "Tide",
        "artistName": "Mira Vale", "albumName": "Shore", "duration": 200, "instrumental": false,
        "plainLyrics": "One", "syncedLyrics": "[00:05.00]Stars over the shore\n[00:12.00]Two\n[00:30.00]Three"}},
        "/api/search": {"status": 500}}},
    {"at": 0.5, "event": "launch", "app": "com.spotify.client"},
    {"at": 0.5, "event": "permission", "app": "com.spotify.client", "answer": "granted"},
    {"at": 1, "event": "render", "view": "warp", "frozenAt": 5},
    {"at": 1, "event": "queue", "player": "spotify", "tracks": [{"id": "spotify:track:tide", "title": "Tide",
        "artist": "Mira Vale", "album": "Shore", "duration": 200}], "position": 10, "playing": true},
    {"at": 4, "event": "render", "view": "lava", "frozenAt": 800000000, "size": [600, 400],
        "palette": {"colors": ["#ff2d55", "#0a84ff"]}},
    {"at": 4, "event": "render", "view": "lava", "frozenAt": 800000000, "size": [600, 400],
        "palette": {"colors": ["#ff2d55", "#0a84ff"]}},
    {"at": 4, "event": "render", "view": "warp", "frozenAt": 5.2, "design": "rounded"},
    {"at": 4, "event": "render", "view": "warp", "frozenAt": 5.2, "design": "rounded"},
    {"at": 5, "event": "render", "view": "lava", "blur": -1},
    {"at": 5, "event": "render", "view": "warp", "span": [0.9, 0.2]},
    {"at": 5, "event": "render", "view": "warp", "design": "gothic"},
    {"at": 5.5, "event": "state", "label": "drawn"}]})";

}  // namespace

TEST(LavaWarpScenario, RenderEventsDrawLavaAndWarpAndRepeatFrozenPictures) {
    TestHost env;
    const ScenarioRun run = ScenarioRun::start(env.home(), kScenario);
    // The state event comes last, so its one state shows the run got through all the renders.
    ASSERT_EQ(run.states.size(), 1) << run.errors.toStdString();

    // No track yet, so no lyrics: nothing drawn and no picture.
    EXPECT_TRUE(run.errors.contains(R"(scenario: "render" finds no lyrics — nothing drawn)"))
        << run.errors.toStdString();
    EXPECT_FALSE(QFile::exists(run.out + "/warp-0.png"));

    const QImage lava(run.out + "/lava-1.png");
    // A missing file loads as a null image, and two null images compare equal. Checking the size
    // first keeps the comparison below meaningful.
    ASSERT_EQ(lava.size(), QSize(600, 400));
    EXPECT_EQ(ImageChecks::at(lava, 300, 200).alpha(), 255);
    EXPECT_EQ(lava, QImage(run.out + "/lava-2.png")) << "one date, one picture";

    // 0.2 s into "Stars over the shore": its first word lit, the next ones approaching.
    const QImage warp(run.out + "/warp-3.png");
    // This render names no size and gets that of the screen, 1512 × 982.
    ASSERT_EQ(warp.size(), QSize(1512, 982));
    EXPECT_GT(ImageChecks::count(warp, [](const QColor& c) { return c.alpha() > 200 && c.lightness() > 240; }), 500);
    EXPECT_EQ(warp, QImage(run.out + "/warp-4.png")) << "one lyric time, one picture";

    // The three bad values are a negative blur, a span that starts after it ends (0.9 to 0.2) and
    // an unknown design.
    for (const char* field : {"blur", "span", "design"})
        EXPECT_TRUE(run.errors.contains(QString(R"(scenario: "render" needs "%1")").arg(field)))
            << field << "\n"
            << run.errors.toStdString();
    // Both view names are tried for each number, so a picture saved under the wrong view would be
    // noticed too.
    for (int step = 5; step <= 7; ++step) {
        EXPECT_FALSE(QFile::exists(run.out + QString("/lava-%1.png").arg(step)));
        EXPECT_FALSE(QFile::exists(run.out + QString("/warp-%1.png").arg(step)));
    }
}
