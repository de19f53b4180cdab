/*
 * Checks how media players on a private bus turn into entries in the list of running applications,
 * into answers of Spotify's scripting and into Spotify's notifications. Bus holds the parts: a
 * test host, the private bus, and an MprisPlayers whose log and executable lookup the fixture
 * supplies. Reading properties and sending commands work without start(), as the scripting and
 * size tests show; the list and the notifications are tested after it. Players that come, change
 * or leave later are noticed through the event loop, so those tests pump until the effect is seen.
 */
#include "platform/DistributedNotifications.h"
#include "platform/desktop/players/MprisPlayerScripting.h"
#include "platform/desktop/players/MprisPlayers.h"
#include "platform/desktop/players/MprisSpotifyTrack.h"
#include "platform/desktop/players/MprisTrack.h"
#include "platform/players/SpotifyApplicationScripting.h"
#include "support/DbusSession.h"
#include "support/PumpUntil.h"
#include "support/TestHost.h"
#include "support/TestMprisPlayer.h"

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The length is in microseconds, so this track lasts 215 seconds. Tests that need another track
// copy this one and change its fields.
const TestMprisPlayer::Track kTrack{"/com/spotify/track/4uLU6hMC",
                                    "Never Gonna",
                                    {"Rick", "Astley"},
                                    "Whenever",
                                    215'000'000,
                                    "https://i.scdn.co/image/ab67",
                                    {}};

// A private bus with the players' watcher of a test host on it.
struct Bus {
    TestHost env;
    DbusSession session;
    QString address = session.address();
    std::unique_ptr<MprisPlayers> players;
    QStringList log;
    // The executable behind each player: every fake player runs in this
    // test's process, so it is told by name; by default the player's own
    // word, as a browser's is.
    QHash<QString, QString> executables;

    Bus() {
        const QString at = address;
        // Made in the body and not in an initialiser, so that log and executables, declared later,
        // already exist for the callbacks.
        players = std::make_unique<MprisPlayers>(
            [at] { return QDBusConnection::connectToBus(at, "client"); }, env.host().runningApplications(),
            env.host().distributedNotifications(), [this](const QString& line) { log.append(line); },
            [this](qint64, const QString& name) {
                // A name found in executables wins. Otherwise the prefix is dropped and the text
                // up to the next dot is kept: "org.mpris.MediaPlayer2.chromium.instance77" gives
                // "chromium".
                return executables.value(name, name.mid(qsizetype(qstrlen(MprisPlayers::kPrefix))).section('.', 0, 0));
            });
    }
    ~Bus() {
        // Goes before the rest: its callbacks use log and executables, which are declared after it
        // and would otherwise be destroyed first. The connection is dropped by name once the
        // watcher is gone.
        players.reset();
        QDBusConnection::disconnectFromBus("client");
    }
};

}  // namespace

TEST(MprisPlayers, ABrowserIsToldByItsExecutable) {
    const struct {
        const char* executable;
        const char* bundleID;
    } cases[] = {
        {"firefox", "org.mozilla.firefox"},
        {"firefox-esr", "org.mozilla.firefox"},
        {"chromium", "org.chromium.Chromium"},
        {"chromium-browser", "org.chromium.Chromium"},
        {"chrome", "com.google.Chrome"},
        {"brave", "com.brave.Browser"},
        {"msedge", "com.microsoft.edgemac"},
        {"vivaldi-bin", "com.vivaldi.Vivaldi"},
        {"opera", "com.operasoftware.Opera"},
        {"Chromium", "org.chromium.Chromium"},
        {"code", ""},
        {"electron", ""},
        {"chromiumish", ""},
        {"vlc", ""},
        {"spotify", ""},
        {"", ""},
    };
    // Names are matched whole and without regard to case: "Chromium" is found, "chromiumish" is
    // not. A program that is no known browser, and an empty name, give an empty identifier.
    for (const auto& c : cases) EXPECT_EQ(MprisPlayers::browserFor(c.executable), c.bundleID) << c.executable;
    EXPECT_EQ(MprisPlayers::executableOf(QCoreApplication::applicationPid()),
              QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    EXPECT_EQ(MprisPlayers::executableOf(0), "");

    // The last two parts of a Spotify object path become the URI. A text that is a URI already
    // passes unchanged, and so does a path that is not Spotify's, such as MPRIS's NoTrack.
    EXPECT_EQ(MprisTrack::spotifyID("/com/spotify/track/4uLU6hMC"), "spotify:track:4uLU6hMC");
    EXPECT_EQ(MprisTrack::spotifyID("/com/spotify/episode/12"), "spotify:episode:12");
    EXPECT_EQ(MprisTrack::spotifyID("spotify:track:4uLU6hMC"), "spotify:track:4uLU6hMC");
    EXPECT_EQ(MprisTrack::spotifyID("/org/mpris/MediaPlayer2/TrackList/NoTrack"),
              "/org/mpris/MediaPlayer2/TrackList/NoTrack");
}

TEST(MprisPlayers, SpotifysPlayerAnswersItsScriptingAndTakesItsCommands) {
    Bus bus;
    ASSERT_TRUE(bus.session.isRunning()) << bus.session.error().toStdString();
    // This test does not call start(); the scripting finds the player registered below even so.
    MprisPlayerScripting scripting(*bus.players);
    EXPECT_EQ(scripting.spotify(), nullptr) << "no player on the bus: Spotify does not run";
    EXPECT_EQ(scripting.music(), nullptr);

    TestMprisPlayer spotify(bus.address, "spotify");
    ASSERT_TRUE(spotify.isRegistered());
    spotify.publish(kTrack, "Playing", 61'500'000);
    const auto app = scripting.spotify();
    ASSERT_NE(app, nullptr);
    const auto track = app->currentTrack();
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->id(), "spotify:track:4uLU6hMC");
    EXPECT_EQ(track->name(), "Never Gonna");
    EXPECT_EQ(track->artist(), "Rick, Astley");
    EXPECT_EQ(track->album(), "Whenever");
    // The two times have different units: the length of 215'000'000 microseconds is given in
    // milliseconds, the position of 61'500'000 in seconds, as 61.5.
    EXPECT_EQ(track->duration(), 215'000);
    EXPECT_EQ(track->artworkUrl(), "https://i.scdn.co/image/ab67");
    EXPECT_EQ(app->playerState(), PlayerScripting::kPlaying);
    EXPECT_DOUBLE_EQ(app->playerPosition().value_or(-1), 61.5);
    EXPECT_EQ(app->soundVolume(), 100);
    EXPECT_EQ(app->shuffling(), false);
    EXPECT_EQ(app->repeating(), false);

    EXPECT_TRUE(app->playpause());
    EXPECT_TRUE(app->nextTrack());
    EXPECT_TRUE(app->previousTrack());
    EXPECT_TRUE(app->setPlayerPosition(42.5));
    EXPECT_TRUE(app->setSoundVolume(30));
    EXPECT_TRUE(app->setRepeating(true));
    EXPECT_TRUE(app->setShuffling(true));
    // The log is compared whole, so the reads above leave no entry in it. The values are in the
    // player's terms: 42.5 seconds are sent as 42500000 microseconds, a volume of 30 as 0.3, and
    // repeating as the LoopStatus Playlist. SetPosition names the track by its object path, not by
    // the spotify:track form that id() returns.
    EXPECT_EQ(spotify.calls(),
              QStringList({"PlayPause", "Next", "Previous", "SetPosition /com/spotify/track/4uLU6hMC 42500000",
                           "Set Volume 0.3", "Set LoopStatus Playlist", "Set Shuffle true"}));
    EXPECT_EQ(app->soundVolume(), 30);
    EXPECT_EQ(app->repeating(), true);

    spotify.publish(kTrack, "Paused");
    EXPECT_EQ(app->playerState(), PlayerScripting::kPaused);
    spotify.vanish();
    EXPECT_EQ(scripting.spotify(), nullptr) << "a player that left is not running";
    EXPECT_EQ(app->playerState(), std::nullopt) << "nor does an object made before answer";
}

TEST(MprisPlayers, ChangesArriveAsSpotifysAnnouncementAndPlayersJoinAndLeaveTheRunningList) {
    Bus bus;
    ASSERT_TRUE(bus.session.isRunning()) << bus.session.error().toStdString();
    auto spotify = std::make_unique<TestMprisPlayer>(bus.address, "spotify");
    spotify->publish(kTrack, "Paused", 1'000'000);
    SimRunningApplications& running = bus.env.host().runningApplications();
    QObject context;
    QList<QVariantMap> posts;
    bus.env.host().distributedNotifications().observe(
        MprisPlayers::kSpotifyNotification, &context,
        [&posts](const DistributedNotifications::UserInfo& info) { posts.append(info.value_or(QVariantMap{})); });

    bus.players->start();
    // Nothing is pumped before this: start() has listed the players present by the time it
    // returns. Only the announcement has to be waited for.
    EXPECT_TRUE(running.isRunning("com.spotify.client")) << "a player present at the start runs";
    ASSERT_TRUE(pumpUntil(bus.env, [&posts] { return !posts.isEmpty(); }));

    // A new track is announced by the player itself; nothing asks for it.
    posts.clear();
    TestMprisPlayer::Track next = kTrack;
    next.trackID = "/com/spotify/track/7GhIk";
    next.title = "Take On Me";
    next.artists = {"a-ha"};
    next.lengthMicros = 225'280'000;
    spotify->publish(next, "Playing", 2'000'000);
    ASSERT_TRUE(pumpUntil(bus.env, [&posts] { return !posts.isEmpty(); }));
    // The whole map is compared. Microseconds become milliseconds in Duration (225'280'000 gives
    // 225'280) and seconds in Playback Position (2'000'000 gives 2.0). The album is still
    // "Whenever" because next began as a copy of kTrack.
    EXPECT_EQ(posts.constLast(), QVariantMap({{"Player State", "Playing"},
                                              {"Track ID", "spotify:track:7GhIk"},
                                              {"Name", "Take On Me"},
                                              {"Artist", "a-ha"},
                                              {"Album", "Whenever"},
                                              {"Duration", qint64(225'280)},
                                              {"Playback Position", 2.0}}));

    // A jump within the track is announced too (Seeked), with the new position.
    posts.clear();
    // Called past the scripting, so the arguments are in the bus's own types: an object path and a
    // 64-bit count of microseconds. A plain string would go out as another D-Bus type than MPRIS
    // declares for the track. The 90'000'000 comes back as 90.0 seconds.
    ASSERT_TRUE(bus.players->call(MprisPlayers::kSpotify, "SetPosition",
                                  {QVariant::fromValue(QDBusObjectPath(next.trackID)), qlonglong(90'000'000)}));
    ASSERT_TRUE(pumpUntil(bus.env, [&posts] { return !posts.isEmpty(); }));
    EXPECT_EQ(posts.constLast().value("Playback Position"), 90.0);

    // A browser's player joins as the browser its process is.
    TestMprisPlayer browser(bus.address, "chromium.instance77");
    ASSERT_TRUE(pumpUntil(bus.env, [&running] { return running.isRunning("org.chromium.Chromium"); }));

    // Spotify quitting is Spotify terminating.
    QSignalSpy terminated(&running, &RunningApplications::applicationTerminated);
    // Destroying the fake player stands for quitting. The signal's first argument is the bundle
    // identifier.
    spotify.reset();
    ASSERT_TRUE(pumpUntil(bus.env, [&terminated] { return !terminated.isEmpty(); }));
    EXPECT_EQ(terminated.first().value(0).toString(), "com.spotify.client");
    EXPECT_FALSE(running.isRunning("com.spotify.client"));
    EXPECT_TRUE(running.isRunning("org.chromium.Chromium"));
}

TEST(MprisPlayers, APlayersHugeTextsAreCutAsTheyAreRead) {
    Bus bus;
    ASSERT_TRUE(bus.session.isRunning()) << bus.session.error().toStdString();
    TestMprisPlayer::Track huge = kTrack;
    huge.title = QString(3'000'000, u't');
    for (int i = 0; i < 5'000; ++i) huge.artists.append(QStringLiteral("Artist %1").arg(i));
    huge.album = QString(100'000, u'a');
    huge.url = "https://example.com/" + QString(100'000, u'u');
    TestMprisPlayer spotify(bus.address, "spotify");
    ASSERT_TRUE(spotify.isRegistered());
    spotify.publish(huge, "Playing");

    // Read once (megabytes take a while on the bus): what Spotify's
    // scripting, a browser's tab and Spotify's announcement are made from.
    const QVariantMap properties = bus.players->properties(MprisPlayers::kSpotify);
    ASSERT_FALSE(properties.isEmpty());
    MprisSpotifyTrack track(properties.value("Metadata").toMap());
    EXPECT_EQ(track.name(), QString(MprisTrack::kMostChars, u't'));
    EXPECT_EQ(track.album()->size(), MprisTrack::kMostChars);
    EXPECT_TRUE(track.artist()->startsWith("Rick, Astley, Artist 0, Artist 1,"));
    // An upper bound only: the number of artists is limited as well as the length, so the joined
    // text may end short of kMostChars.
    EXPECT_LE(track.artist()->size(), MprisTrack::kMostChars);

    const MprisTrack read = MprisTrack::from(properties.value("Metadata"));
    EXPECT_EQ(read.title.size(), MprisTrack::kMostChars);
    EXPECT_EQ(read.url.size(), MprisTrack::kMostChars);
    // A joined list has one separator fewer than it has items, hence the plus one. None of the
    // names contains ", ", so of the 5'002 artists exactly kMostItems are left.
    EXPECT_EQ(read.artist.count(", ") + 1, MprisTrack::kMostItems);
    EXPECT_EQ(MprisPlayers::spotifyAnnouncement(properties).value("Name").toString().size(), MprisTrack::kMostChars);
}

TEST(MprisPlayers, ACutNeverSplitsACharacter) {
    const QString emoji = QStringLiteral("\U0001F3B5");
    // Sizes count UTF-16 units, and the emoji takes two. Were the limit 10, nine x and the emoji
    // would make 11 units; a cut at 10 would leave half of the emoji, so it goes altogether and 9
    // are kept. Eight x and the emoji fill the 10 exactly, and only the "y" is lost.
    const struct {
        QString text;
        qsizetype kept;
    } cases[] = {
        {QString(MprisTrack::kMostChars, u'x'), MprisTrack::kMostChars},
        {QString(MprisTrack::kMostChars - 1, u'x') + emoji, MprisTrack::kMostChars - 1},
        {QString(MprisTrack::kMostChars - 2, u'x') + emoji + "y", MprisTrack::kMostChars},
        {"short", 5},
    };
    for (const auto& c : cases) EXPECT_EQ(MprisTrack::bounded(c.text).size(), c.kept);
    // Ten megabytes as a plain value, as a player's variant carries it.
    EXPECT_EQ(MprisTrack::plain(QVariant::fromValue(QDBusVariant(QString(10'000'000, u't')))).toString().size(),
              MprisTrack::kMostChars);
}

TEST(MprisPlayers, APlayerIsListedByTheAnswerAboutItsProcessOnlyWhileThatNameIsStillItsOwn) {
    Bus bus;
    ASSERT_TRUE(bus.session.isRunning()) << bus.session.error().toStdString();
    SimRunningApplications& running = bus.env.host().runningApplications();
    // Started while the bus has no player, so the names below are met as changes and not as
    // players already present.
    bus.players->start();

    // Each change below happens before the watcher hears of any, so every
    // question about a process is answered after the name has moved on.
    // A browser's player comes and goes: it never runs.
    TestMprisPlayer gone(bus.address, "chromium.instance1");
    gone.vanish();
    // Spotify goes and comes back under a new connection: it runs once, as
    // the process of the one that came back (this test's own).
    {
        TestMprisPlayer first(bus.address, "spotify");
        first.vanish();
    }
    TestMprisPlayer again(bus.address, "spotify");
    // Answers come in the order asked, so once the last player runs every
    // earlier answer has come too.
    TestMprisPlayer last(bus.address, "brave.instance2");
    ASSERT_TRUE(pumpUntil(bus.env, [&running] { return running.isRunning("com.brave.Browser"); }));

    EXPECT_FALSE(running.isRunning("org.chromium.Chromium"));
    // The list is compared whole, so a second entry, made from the answer about the connection
    // that left, would fail here.
    EXPECT_EQ(running.processIdentifiers("com.spotify.client"), QList<qint64>({QCoreApplication::applicationPid()}));
}

TEST(MprisPlayers, WithoutABusNoPlayerRunsAndNothingAnswers) {
    TestHost env;
    MprisPlayers players([] { return QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "nobus"); },
                         env.host().runningApplications(), env.host().distributedNotifications());
    EXPECT_TRUE(players.players().isEmpty());
    EXPECT_FALSE(players.hasOwner(MprisPlayers::kSpotify));
    EXPECT_EQ(players.property(MprisPlayers::kSpotify, "PlaybackStatus"), std::nullopt);
    EXPECT_FALSE(players.call(MprisPlayers::kSpotify, "PlayPause"));
    // Without a connection start() has to return quietly, and the scripting made afterwards finds
    // no player.
    players.start();
    EXPECT_EQ(MprisPlayerScripting(players).spotify(), nullptr);
    QDBusConnection::disconnectFromBus("nobus");
}

TEST(MprisPlayers, AnOtherPlayerIsSaidToBeIgnoredOnceWhenItFirstAppears) {
    Bus bus;
    ASSERT_TRUE(bus.session.isRunning()) << bus.session.error().toStdString();
    TestMprisPlayer mpv(bus.address, "mpv");
    bus.players->start();
    // The line is there when start() returns, so nothing is pumped. With mpv present before
    // start() and vlc coming after it, both ways of first meeting a player are covered.
    EXPECT_EQ(bus.log, QStringList({"media: ignoring mpv — only Spotify and browsers are followed"}));

    TestMprisPlayer vlc(bus.address, "vlc.instance4711");
    ASSERT_TRUE(pumpUntil(bus.env, [&bus] { return bus.log.size() == 2; }));
    EXPECT_EQ(bus.log.constLast(), "media: ignoring vlc — only Spotify and browsers are followed");

    // Neither a second copy of a program nor Spotify or a browser says more.
    TestMprisPlayer secondVlc(bus.address, "vlc.instance4712");
    TestMprisPlayer spotify(bus.address, "spotify");
    TestMprisPlayer firefox(bus.address, "firefox.instance_1_84");
    SimRunningApplications& running = bus.env.host().runningApplications();
    // The second vlc joined before Spotify and firefox, so once both of these run its own arrival
    // has been dealt with too. Only then does a log still at two lines show that it added none;
    // checked without the waits, the size would prove nothing.
    ASSERT_TRUE(pumpUntil(bus.env, [&running] { return running.isRunning("com.spotify.client"); }));
    ASSERT_TRUE(pumpUntil(bus.env, [&running] { return running.isRunning("org.mozilla.firefox"); }));
    EXPECT_EQ(bus.log.size(), 2);

    // A program that calls its player "chromium" but is none of the
    // browsers (an Electron program) is named by its executable.
    bus.executables.insert("org.mpris.MediaPlayer2.chromium.instance90", "code");
    TestMprisPlayer electron(bus.address, "chromium.instance90");
    ASSERT_TRUE(pumpUntil(bus.env, [&bus] { return bus.log.size() == 3; }));
    EXPECT_EQ(bus.log.constLast(), "media: ignoring code — only Spotify and browsers are followed");
    EXPECT_FALSE(running.isRunning("org.chromium.Chromium"));
    EXPECT_EQ(bus.players->bundleID(electron.busName()), "");
    EXPECT_EQ(bus.players->bundleID(firefox.busName()), "org.mozilla.firefox");
    EXPECT_TRUE(bus.players->isBrowser(firefox.busName()));
    // Spotify is followed and listed as running, yet it does not count as a browser.
    EXPECT_FALSE(bus.players->isBrowser(spotify.busName()));
}
