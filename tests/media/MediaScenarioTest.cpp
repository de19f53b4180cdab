/*
 * Plays a timed JSON script twice against one home folder and checks the labelled states, the log
 * lines and the cache folder that result. The first run gets its lyrics from the simulated service
 * and leaves one cache file. The second meets a failing service, so its lyrics can come only from
 * what the first left in that folder, which is why the two runs share a host and keep this order.
 */
#include "support/ScenarioRun.h"
#include "support/TestHost.h"

#include <QDir>
#include <QJsonArray>
#include <QMap>

#include <gtest/gtest.h>

// The media controller following a simulated Spotify through the harness,
// with the lyrics of its track from a stand-in lyrics service, cached for
// the next run.

namespace {

// Indexes the recorded states by label so that checks can name a moment. If a label occurs twice,
// the later state wins.
QMap<QString, QJsonObject> byLabel(const ScenarioRun& run) {
    QMap<QString, QJsonObject> states;
    for (const auto& state : run.states) states[state["label"].toString()] = state;
    return states;
}

// Spotify plays one track; the lyrics service answers /api/get with `getRoute`.
QByteArray scenario(const QByteArray& getRoute) {
    // The route is spliced in unquoted, so it must itself be a JSON value. Search answers 500,
    // which leaves /api/get as the one route that can supply lyrics.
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

// In a raw string \n stays a backslash and an n, which the JSON parser then turns into a line
// break.
const QByteArray kLyrics = R"({"body": {"id": 7, "trackName": "Tide", "artistName": "Mira Vale",
    "albumName": "Shore", "duration": 200, "instrumental": false, "plainLyrics": "One\nTwo\nThree",
    "syncedLyrics": "[00:05.00]One\n[00:12.00]Two\n[00:30.00]Three"}})";

}  // namespace

TEST(MediaScenario, FollowsSpotifyWithLyricsFromTheServiceThenFromTheCache) {
    TestHost env;
    const ScenarioRun first = ScenarioRun::start(env.home(), scenario(kLyrics));
    auto states = byLabel(first);
    // Checked first, because the map's [] below would insert an empty state for a missing label.
    ASSERT_TRUE(states.contains("playing")) << first.errors.toStdString();
    const QJsonObject shown = states["playing"]["model"].toObject()["nowPlaying"].toObject();
    EXPECT_EQ(shown["trackID"], "spotify:track:tide");
    EXPECT_EQ(shown["isPlaying"], true);
    // The queue starts at position 10 at time 1 and the state is taken at time 5: 10 + 4 = 14.
    EXPECT_NEAR(shown["position"].toDouble(), 14, 0.01);
    EXPECT_EQ(shown["player"], "spotify");
    EXPECT_EQ(states["playing"]["media"].toObject()["following"], "Spotify");
    const QJsonObject lyrics = states["playing"]["lyrics"].toObject();
    EXPECT_EQ(lyrics["lines"], 3);
    EXPECT_EQ(lyrics["synced"], true);
    EXPECT_EQ(lyrics["source"], "lrclib/get");
    // The index counts from zero: 14 lies between the stamps 12 and 30, which gives 1.
    EXPECT_EQ(lyrics["line"], 1) << "14 s in: the second line";
    EXPECT_TRUE(states["stopped"]["model"].toObject()["nowPlaying"].isNull());
    EXPECT_TRUE(states["stopped"]["lyrics"].isNull());
    EXPECT_EQ(first.log.filter("lyrics: 3 lines (0 with word timings), synced from lrclib/get for ").size(), 1)
        << first.log.join('\n').toStdString();
    EXPECT_EQ(first.log.filter("media: following Spotify").size(), 1);
    EXPECT_EQ(first.log.filter("media: cleared").size(), 1);
    const QDir cache(env.home() + "/Library/Caches/Brimvale/lyrics");
    EXPECT_EQ(cache.entryList(QDir::Files).size(), 1);

    // The service would now fail: the cached lyrics come without asking it.
    const ScenarioRun second = ScenarioRun::start(env.home(), scenario(R"({"status": 500})"));
    states = byLabel(second);
    EXPECT_EQ(states["playing"]["lyrics"].toObject()["lines"], 3) << second.errors.toStdString();
    const QStringList secondLog = second.log.mid(first.log.size());  // the log file goes on
    EXPECT_FALSE(secondLog.filter("media: playing Mira Vale — Tide").isEmpty());
    // The first run logged such a line itself, so this holds only for the part of the log cut off
    // above.
    EXPECT_TRUE(secondLog.filter("lyrics: ").isEmpty()) << secondLog.join('\n').toStdString();
}
