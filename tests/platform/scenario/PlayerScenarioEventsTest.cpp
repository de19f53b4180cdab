/*
 * Plays scenario events for two simulated music players and a browser tab, then checks the state
 * lines, the posted notifications and the players' own state. World subscribes to both players'
 * notification names before a script runs, so posts holds them in order of arrival. Events act on
 * the players directly, while calls through the scripting interface are subject to permission and
 * can raise a prompt. The simulated clock moves playback on, so positions follow from event times.
 */
#include "platform/BoundedText.h"
#include "platform/DistributedNotifications.h"
#include "platform/players/PlayerScripting.h"
#include "platform/sim/players/SimAppleScript.h"
#include "support/HostScenario.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using UserInfo = DistributedNotifications::UserInfo;

struct World : HostScenario {
    // Handed to observe as the observer's context. As a member of World it is destroyed before the
    // base class's env.
    QObject context;
    QList<std::pair<QString, UserInfo>> posts;

    World() {
        // Each name points to a string literal, so the pointer captured by the callback stays
        // valid after the loop.
        for (const char* name : {"com.spotify.client.PlaybackStateChanged", "com.apple.Music.playerInfo"})
            env.host().distributedNotifications().observe(name, &context, [this, name](const UserInfo& info) {
                posts.append({name, info});
            });
    }
};

}  // namespace

TEST(PlayerScenarioEvents, StateLinesAndNotificationsFollowThePlayers) {
    World w;
    // Saved before the script runs, because a queue event whose artwork file isn't there is
    // reported and skipped. The scenario names it by a path relative to the home directory. PNG is
    // lossless, so the blue can be compared exactly later.
    QImage cover(2, 2, QImage::Format_RGB32);
    cover.fill(Qt::blue);
    ASSERT_TRUE(cover.save(w.env.home() + "/cover.png"));
    w.play(R"(
        {"at": 0, "event": "launch", "app": "com.spotify.client"},
        {"at": 0, "event": "permission", "app": "com.spotify.client", "answer": "granted"},
        {"at": 0, "event": "permission", "app": "com.apple.Music", "answer": "undecided", "whenAsked": "granted"},
        {"at": 0, "event": "queue", "player": "spotify", "tracks": [
            {"id": "spotify:track:a", "title": "A", "artist": "Band", "album": "Debut", "duration": 200,
             "artworkURL": "cover.png"},
            {"id": "spotify:track:b", "title": "B", "artist": "Band", "album": "Debut", "duration": 180}]},
        {"at": 0, "event": "queue", "player": "music", "notify": false, "tracks": [
            {"title": "Song", "artist": "Singer", "duration": 61, "artwork": "cover.png", "artworkKind": "image"}]},
        {"at": 1, "event": "play", "player": "spotify"},
        {"at": 3, "event": "state", "label": "playing"},
        {"at": 4, "event": "next", "player": "spotify"},
        {"at": 5, "event": "volume", "player": "spotify", "level": 30},
        {"at": 5, "event": "modes", "player": "spotify", "shuffle": true, "repeat": true},
        {"at": 6, "event": "state", "label": "next"},
        {"at": 7, "event": "pause", "player": "spotify"},
        {"at": 7, "event": "seek", "player": "spotify", "position": 50},
        {"at": 8, "event": "state", "label": "paused"},
        {"at": 9, "event": "notify", "player": "music", "userInfo": {"Player State": "Playing", "Name": "Raw"}},
        {"at": 9, "event": "terminate", "app": "com.spotify.client"},
        {"at": 10, "event": "state", "label": "quit"}
    )");
    EXPECT_TRUE(w.reports.isEmpty()) << w.reports.join("\n").toStdString();

    const auto lines = w.states();
    ASSERT_EQ(lines.size(), 4);
    const auto spotify = [&](int i) { return lines[i]["media"]["players"]["spotify"].toObject(); };
    // Positions follow from event times: play at 1 with state at 3 gives 2, and next at 4 with
    // state at 6 gives 2 into B. The player is paused when it seeks to 50, so it still reads 50 a
    // second later. Quitting clears running but keeps the track and position.
    const struct {
        const char* label;
        bool running;
        const char* trackID;
        bool playing;
        double position;
    } expected[] = {{"playing", true, "spotify:track:a", true, 2},
                    {"next", true, "spotify:track:b", true, 2},
                    {"paused", true, "spotify:track:b", false, 50},
                    {"quit", false, "spotify:track:b", false, 50}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].label);
        EXPECT_EQ(lines[i]["label"].toString(), expected[i].label);
        EXPECT_EQ(spotify(i)["running"].toBool(), expected[i].running);
        EXPECT_EQ(spotify(i)["trackID"].toString(), expected[i].trackID);
        EXPECT_EQ(spotify(i)["playing"].toBool(), expected[i].playing);
        EXPECT_DOUBLE_EQ(spotify(i)["position"].toDouble(), expected[i].position);
        EXPECT_EQ(spotify(i)["writes"].toArray().size(), 0);  // the scenario's hand is not a scripting call
    }
    EXPECT_EQ(spotify(1)["volume"].toInt(), 30);
    EXPECT_TRUE(spotify(1)["shuffle"].toBool());
    EXPECT_TRUE(spotify(1)["repeat"].toBool());
    const auto music = lines[0]["media"]["players"]["music"].toObject();
    // Music was given a queue but not launched, so it isn't running and still reports its track.
    EXPECT_FALSE(music["running"].toBool());
    // The script gives this track no id, so one is made from artist and title. Nothing follows the
    // last bar, and the script names no album.
    EXPECT_EQ(music["trackID"].toString(), "music:Singer|Song|");
    // No modes event plays for Music, so this is its starting value. Its repeat is one of three
    // codes, where Spotify's is true or false.
    EXPECT_EQ(music["repeat"].toString(), "kRpO");
    // Music's permission is undecided, but events don't go through scripting calls, so nothing
    // prompts.
    EXPECT_EQ(lines[3]["media"]["prompts"].toArray().size(), 0);

    // The covers as given: a file URL beside the scenario, an image object.
    auto& players = w.env.host().playerScripting();
    // These calls go to the simulated player itself, whose queue is still there after the
    // terminate event.
    EXPECT_EQ(players.spotifyPlayer().currentTrack()->id, "spotify:track:b");
    players.spotifyPlayer().previous();  // at 50 s: back to the start of B
    // Playback is now at the start of B, so this call goes back to A, the only Spotify track with
    // a cover.
    players.spotifyPlayer().previous();
    EXPECT_EQ(players.spotifyPlayer().currentTrack()->artworkURL,
              QUrl::fromLocalFile(w.env.home() + "/cover.png").toString());
    // Kept in a local because image points into its contents. With artworkKind "image" the content
    // is a QImage, which is what get_if asks for.
    const auto artworks = players.musicPlayer().currentTrack()->artworks;
    ASSERT_EQ(artworks.size(), 1);
    ASSERT_TRUE(artworks[0].rawData);
    const auto* image = std::get_if<QImage>(&artworks[0].rawData->content);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelColor(0, 0), QColor(Qt::blue));

    // What an observer saw: Spotify's notifications with their keys, and the raw one.
    QStringList seen;
    // Five posts are expected: Spotify's queue, play, next and pause, then Music's raw one.
    // Volume, modes, seek and terminate add nothing, nor do the previous calls above, and
    // "notify": false keeps Music's queue quiet. Section -1 keeps the part of the name after the
    // last dot.
    for (const auto& [name, info] : w.posts)
        seen.append(name.section('.', -1) + " " + info->value("Player State").toString() + " " +
                    info->value("Name").toString());
    EXPECT_EQ(seen, (QStringList{"PlaybackStateChanged Paused A", "PlaybackStateChanged Playing A",
                                 "PlaybackStateChanged Playing B", "PlaybackStateChanged Paused B",
                                 "playerInfo Playing Raw"}));
    // Entry 1 is the post for play; entry 0 came from the queue event. The script's duration of
    // 200 seconds is posted as 200,000 milliseconds.
    const QVariantMap& first = *w.posts[1].second;
    EXPECT_EQ(first.value("Track ID"), "spotify:track:a");
    EXPECT_EQ(first.value("Duration").toLongLong(), 200'000);
    EXPECT_EQ(first.value("Album"), "Debut");
    EXPECT_TRUE(first.contains("Playback Position"));
}

TEST(PlayerScenarioEvents, PromptsAreListedAndBadFieldsReported) {
    World w;
    w.play(R"(
        {"at": 0, "event": "launch", "app": "com.apple.Music"},
        {"at": 0, "event": "queue", "player": "music", "tracks": [{"title": "Song"}]},
        {"at": 0, "event": "latency", "player": "music", "volume": 0.5},
        {"at": 1, "event": "queue", "player": "radio", "tracks": []},
        {"at": 1, "event": "queue", "player": "music", "tracks": [{"title": 3}]},
        {"at": 1, "event": "queue", "player": "music", "tracks": [{"title": "X", "artwork": "missing.png"}]},
        {"at": 1, "event": "volume", "player": "music", "level": 120},
        {"at": 1, "event": "modes", "player": "music", "repeat": "sometimes"},
        {"at": 1, "event": "permission", "app": "com.apple.Music", "answer": "maybe"},
        {"at": 1, "event": "launch"},
        {"at": 2, "event": "state"}
    )");
    // Compared as a whole list, so order and wording both count: one report for each bad event at
    // 1, in script order. The valid events at 0 add none.
    EXPECT_EQ(w.reports,
              (QStringList{
                  "scenario: \"queue\" needs \"player\": \"spotify\" or \"music\" — skipped",
                  "scenario: \"queue\" needs \"tracks.title\": a text — skipped",
                  "scenario: \"queue\" needs \"tracks.artwork\": an image file beside the scenario — skipped",
                  "scenario: \"volume\" needs \"level\": a number from 0 to 100 — skipped",
                  "scenario: \"modes\" needs \"repeat\": \"kRpO\", \"kAll\" or \"kRp1\" for Music — skipped",
                  "scenario: \"permission\" needs \"answer\": \"granted\", \"denied\" or \"undecided\" — "
                  "skipped",
                  "scenario: \"launch\" needs \"app\": a bundle id — skipped",
              }));
    // The bad events changed nothing.
    auto& music = w.env.host().playerScripting().musicPlayer();
    EXPECT_EQ(music.currentTrack()->title, "Song");
    // No valid volume event was played, so this is the starting volume; the refused 120 was not
    // clamped to 100.
    EXPECT_EQ(music.volume(), 50);

    // A scripting call to the undecided player shows the prompt (refused by default).
    auto app = w.env.host().playerScripting().music();
    ASSERT_NE(app, nullptr);
    // The latency event gives Music's volume call a delay of 0.5, so an unchanged clock shows that
    // the refusal came without it.
    const double before = w.env.clock().monotonic();
    // The simulated volume is 50, but a refused call gives an empty value and not that number.
    EXPECT_EQ(app->soundVolume(), std::nullopt);
    EXPECT_EQ(w.env.clock().monotonic(), before);  // refused at once, no latency
    // The first state line was written before the scripting call and lists no prompts; this second
    // one records the prompt.
    w.scenario.writeState();
    const auto lines = w.states();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0]["media"]["prompts"].toArray().size(), 0);
    EXPECT_EQ(lines[1]["media"]["prompts"].toArray(), QJsonArray{"com.apple.Music"});
    EXPECT_TRUE(lines[1]["media"]["players"]["music"]["running"].toBool());
}

// A scenario's players say what they like, as the bus's do: their texts are
// cut where they are read, before anything measures or keeps them.
TEST(PlayerScenarioEvents, LongTextsAreCutAsThoseReadFromTheBusAre) {
    World w;
    // Long enough that each text has to be cut; the comparisons below would fail if it were
    // shorter than kPlayerChars.
    const QByteArray huge(200'000, 'x');
    w.play(R"(
        {"at": 0, "event": "launch", "app": "com.spotify.client"},
        {"at": 0, "event": "launch", "app": "com.google.Chrome"},
        {"at": 0, "event": "queue", "player": "spotify", "tracks": [
            {"id": ")" +
           huge + R"(", "title": ")" + huge + R"(", "artist": ")" + huge + R"(",
             "album": ")" +
           huge + R"("}]},
        {"at": 0, "event": "tab", "app": "com.google.Chrome", "url": "https://example.com/", "title": ")" +
           huge + R"(", "session": {"title": ")" + huge + R"(", "artist": "A"}}
    )");
    // Excess length isn't a bad field: the text is shortened and the event still plays.
    EXPECT_TRUE(w.reports.isEmpty()) << w.reports.join("\n").toStdString();
    const auto track = w.env.host().playerScripting().spotifyPlayer().currentTrack();
    ASSERT_TRUE(track);
    // Equality with a plain run of x's shows that the cut adds no mark such as an ellipsis. The id
    // is cut just like the title, artist and album.
    for (const QString& text : {track->id, track->title, track->artist, track->album})
        EXPECT_EQ(text, QString(BoundedText::kPlayerChars, u'x'));
    const auto tabs = w.env.host().appleScript().browser(QStringLiteral("com.google.Chrome")).windows();
    ASSERT_EQ(tabs.size(), 1);
    // The tab's title and its session's title are separate fields, so each is checked against the
    // limit.
    EXPECT_EQ(tabs[0][0].title.size(), BoundedText::kPlayerChars);
    ASSERT_TRUE(tabs[0][0].session);
    EXPECT_EQ(tabs[0][0].session->title.size(), BoundedText::kPlayerChars);
}
