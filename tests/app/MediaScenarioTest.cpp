/*
 * Runs the program on timed scenarios and compares its labelled state lines and its log with what
 * the simulated players were told to do. The first test runs twice in one home folder, so that
 * what the first run stores on disk is there for the second. The other test drives two browsers
 * through taps on the island and checks both the island's model and the browsers' own tabs.
 */
#include "support/ScenarioRun.h"
#include "support/TestHost.h"

#include <QDir>
#include <QJsonArray>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

// The media controller following a simulated Spotify through the harness,
// with the lyrics of its track from a stand-in lyrics service, cached for
// the next run.

namespace {

// Lets the tests name a state instead of counting it. If a label occurs twice the later state
// wins, and a label that never came reads as an empty object, which is why the tests assert that a
// label is present before using it.
QMap<QString, QJsonObject> byLabel(const ScenarioRun& run) {
    QMap<QString, QJsonObject> states;
    for (const auto& state : run.states) states[state["label"].toString()] = state;
    return states;
}

// Spotify plays one track; the lyrics service answers /api/get with `getRoute`.
QByteArray scenario(const QByteArray& getRoute) {
    // The route is pasted in as raw JSON, so it must be a complete value, such as kLyrics or
    // {"status": 500}. The search route fails in both runs, which leaves /api/get as the one route
    // that can deliver lyrics.
    return R"({"events": [
        {"at": 0, "event": "lyricsService", "routes": {"/api/get": )" +
           getRoute + R"(, "/api/search": {"status": 500}}},
        {"at": 0.5, "event": "launch", "app": "com.spotify.client"},
        {"at": 0.5, "event": "permission", "app": "com.spotify.client", "answer": "granted"},
        {"at": 1, "event": "queue", "player": "spotify", "tracks": [{"id": "spotify:track:tide", "title": "Tide",
            "artist": "Mira Vale", "album": "Shore", "duration": 200}], "position": 10, "playing": true},
        {"at": 5, "event": "state", "label": "playing"},
        {"at": 6, "event": "stop", "player": "spotify"},
        {"at": 6.5, "event": "state", "label": "stopped"}]})";
}

// The raw string keeps each \n as two characters, which the JSON parser then turns into a line
// break. The stamps at 5, 12 and 30 seconds put the sampled position well inside the second line.
const QByteArray kLyrics = R"({"body": {"id": 7, "trackName": "Tide", "artistName": "Mira Vale",
    "albumName": "Shore", "duration": 200, "instrumental": false, "plainLyrics": "One\nTwo\nThree",
    "syncedLyrics": "[00:05.00]One\n[00:12.00]Two\n[00:30.00]Three"}})";

}  // namespace

TEST(MediaScenario, FollowsSpotifyWithLyricsFromTheServiceThenFromTheCache) {
    TestHost env;
    const ScenarioRun first = ScenarioRun::start(env.home(), scenario(kLyrics));
    auto states = byLabel(first);
    ASSERT_TRUE(states.contains("playing")) << first.errors.toStdString();
    const QJsonObject shown = states["playing"]["model"].toObject()["nowPlaying"].toObject();
    EXPECT_EQ(shown["trackID"], "spotify:track:tide");
    EXPECT_EQ(shown["isPlaying"], true);
    // The track is queued at 1 s with position 10 and the state is taken at 5 s, so 10 + 4 = 14.
    EXPECT_NEAR(shown["position"].toDouble(), 14, 0.01);
    EXPECT_EQ(shown["player"], "spotify");
    EXPECT_EQ(states["playing"]["media"].toObject()["following"], "Spotify");
    const QJsonObject lyrics = states["playing"]["lyrics"].toObject();
    EXPECT_EQ(lyrics["lines"], 3);
    EXPECT_EQ(lyrics["synced"], true);
    EXPECT_EQ(lyrics["source"], "lrclib/get");
    // Lines count from zero: 14 lies between the stamps 12 and 30, which gives index 1.
    EXPECT_EQ(lyrics["line"], 1) << "14 s in: the second line";
    EXPECT_TRUE(states["stopped"]["model"].toObject()["nowPlaying"].isNull());
    EXPECT_TRUE(states["stopped"]["lyrics"].isNull());
    // Exactly one such line means the lyrics were reported once, not again on later updates of the
    // same track. The stamps are per line, hence no word timings.
    EXPECT_EQ(first.log.filter("lyrics: 3 lines (0 with word timings), synced from lrclib/get for ").size(), 1)
        << first.log.join('\n').toStdString();
    EXPECT_EQ(first.log.filter("media: following Spotify").size(), 1);
    EXPECT_EQ(first.log.filter("media: cleared").size(), 1);
    // The cache lies under the test's own home, so it starts empty, and one track leaves one file.
    const QDir cache(env.home() + "/Library/Caches/Brimvale/lyrics");
    EXPECT_EQ(cache.entryList(QDir::Files).size(), 1);

    // The service would now fail: the cached lyrics come without asking it.
    const ScenarioRun second = ScenarioRun::start(env.home(), scenario(R"({"status": 500})"));
    // Both routes answer 500 in this run, so three lines can come from nowhere but the file the
    // first run left.
    states = byLabel(second);
    EXPECT_EQ(states["playing"]["lyrics"].toObject()["lines"], 3) << second.errors.toStdString();
    // The second run's log begins with the first run's lines, which would otherwise satisfy or
    // break the checks below.
    const QStringList secondLog = second.log.mid(first.log.size());  // the log file goes on
    // Shows that the slice really holds this run's playback, so that finding no lyrics line in it
    // means something.
    EXPECT_FALSE(secondLog.filter("media: playing Mira Vale — Tide").isEmpty());
    EXPECT_TRUE(secondLog.filter("lyrics: ").isEmpty()) << secondLog.join('\n').toStdString();
}

namespace {

// Firefox's tab paused all along, Chromium's playing; the island's pause,
// play and previous on the hovered music card.
const QByteArray kTwoBrowsers = R"({"events": [
  {"at": 0, "event": "screens", "screens": [{"id": 1, "name": "Built-in", "builtIn": true,
    "frame": [0, 0, 1512, 982], "safeAreaTop": 32, "auxiliaryTopLeft": [0, 950, 660, 32],
    "auxiliaryTopRight": [852, 950, 660, 32]}]},
  {"at": 0, "event": "launch", "app": "org.mozilla.firefox"},
  {"at": 0, "event": "permission", "app": "org.mozilla.firefox", "answer": "granted"},
  {"at": 0, "event": "tab", "app": "org.mozilla.firefox", "url": "https://www.youtube.com/watch?v=fox1",
    "title": "Fox - Waiting - YouTube", "media": {"paused": true, "currentTime": 30, "duration": 200}},
  {"at": 0, "event": "launch", "app": "org.chromium.Chromium"},
  {"at": 0, "event": "permission", "app": "org.chromium.Chromium", "answer": "granted"},
  {"at": 0, "event": "tab", "app": "org.chromium.Chromium", "url": "https://soundcloud.com/band/tide",
    "title": "Tide", "media": {"paused": false, "currentTime": 10, "duration": 200}},
  {"at": 3, "event": "hover", "display": 1},
  {"at": 3, "event": "pointer", "x": 756, "y": 970},
  {"at": 3, "event": "section", "section": "music"},
  {"at": 3.5, "event": "tap", "display": 1, "region": "media.playPause"},
  {"at": 3.6, "event": "state", "label": "paused"},
  {"at": 8, "event": "state", "label": "later"},
  {"at": 8.5, "event": "tap", "display": 1, "region": "media.playPause"},
  {"at": 8.6, "event": "state", "label": "resumed"},
  {"at": 9, "event": "tap", "display": 1, "region": "media.previous"},
  {"at": 9.1, "event": "state", "label": "restarted"}]})";

// The tab of that browser in a state line's media.browsers.
QJsonObject tabOf(const QJsonObject& state, const QString& browser) {
    // Reads the first tab, which is enough as the scenario opens one per browser. The browser must
    // have a tab in that state, since the array is indexed without a check.
    return state["media"].toObject()["browsers"].toObject()[browser].toObject()["tabs"].toArray()[0].toObject();
}

}  // namespace

TEST(MediaScenario, TheIslandsPauseKeepsTheShownBrowserAndItsPlayResumesIt) {
    TestHost env;
    const ScenarioRun run = ScenarioRun::start(env.home(), kTwoBrowsers);
    const auto states = byLabel(run);
    // "restarted" is the last label in the scenario, so its presence shows that the run got
    // through all the taps.
    ASSERT_TRUE(states.contains("restarted")) << run.errors.toStdString();
    const auto shown = [&](const char* label) { return states[label]["model"].toObject()["nowPlaying"].toObject(); };
    // Sampled 0.1 s and 4.5 s after the tap. With both browsers paused, neither stands out by
    // playing, so the later sample shows that the island does not drift to Firefox or drop the
    // track.
    for (const char* label : {"paused", "later"}) {
        SCOPED_TRACE(label);
        EXPECT_EQ(shown(label)["title"], "Tide");
        EXPECT_EQ(shown(label)["isPlaying"], false);
        EXPECT_EQ(tabOf(states[label], "org.chromium.Chromium")["paused"], true);
        EXPECT_EQ(states[label]["media"].toObject()["following"], "Chromium");
    }
    // The second tap must reach the tab that the first one paused. Checking both tabs tells a
    // resumed Chromium from a play command sent to the wrong browser.
    EXPECT_EQ(shown("resumed")["title"], "Tide");
    EXPECT_EQ(shown("resumed")["isPlaying"], true);
    EXPECT_EQ(tabOf(states["resumed"], "org.chromium.Chromium")["paused"], false);
    EXPECT_EQ(tabOf(states["resumed"], "org.mozilla.firefox")["paused"], true) << "Firefox stays paused";
    // Playing from 10 s, with the pause between 3.5 s and 8.5 s, the track would stand near 14 s
    // by now. The sample comes 0.1 s after the tap, so a value below 0.5 can only follow the jump
    // back to the start.
    EXPECT_LT(shown("restarted")["position"].toDouble(), 0.5) << "the restart shows at once";
    // No correction may be logged: the position the program keeps has to agree with the browser's
    // through the pause, the resume and the restart.
    EXPECT_TRUE(run.log.filter(QRegularExpression("media: (corrected drift|position off)")).isEmpty())
        << run.log.join('\n').toStdString();
}
