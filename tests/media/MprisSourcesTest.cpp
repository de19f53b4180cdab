/*
 * Puts simulated players on a private D-Bus session and checks what the Spotify and browser
 * sources make of them through the scripting adapters. Metadata travels from the bus through
 * MprisPlayers and an adapter into a source's snapshot, and commands travel back to be compared
 * with the calls the player recorded. The bus counts in microseconds and the sources in seconds,
 * so both directions convert. A player's arrival and departure reach the running list with a
 * delay, so the tests that read a snapshot wait for that list first.
 */
#include "base/WebEndpoints.h"
#include "media/BackgroundWeb.h"
#include "media/BrowserSource.h"
#include "media/CoverDecoder.h"
#include "media/CoverPalette.h"
#include "media/SpotifySource.h"
#include "platform/desktop/MprisAppleScript.h"
#include "platform/desktop/MprisPlayerScripting.h"
#include "platform/desktop/MprisPlayers.h"
#include "platform/OpenAppleEvents.h"
#include "platform/SpotifyApplicationScripting.h"
#include "support/DbusSession.h"
#include "support/PumpUntil.h"
#include "support/TestHost.h"
#include "support/TestMprisPlayer.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The sources over this desktop's forms: a private bus whose players a test
// host's running list follows, granted Apple events as on this desktop.
struct Desktop {
    // The order of these members matters: the address is read from the session, and the permission
    // is built from the host and the events, so each must exist before what uses it. Destruction
    // runs the other way round.
    TestHost env;
    DbusSession session;
    QString address = session.address();
    std::unique_ptr<MprisPlayers> players;
    OpenAppleEvents events;
    AutomationPermission::Services permission{env.host().runningApplications(), events, env.clock(),
                                              env.host().threads()};

    Desktop() {
        // The connecting function holds its own copy of the address, so it does not depend on this
        // object's members.
        const QString at = address;
        players =
            std::make_unique<MprisPlayers>([at] { return QDBusConnection::connectToBus(at, "sources"); },
                                           env.host().runningApplications(), env.host().distributedNotifications());
    }
    ~Desktop() {
        // The players go first, so that nothing of theirs still uses the connection when it is
        // closed. Qt keeps connections by name for the whole process: if "sources" stayed
        // registered, the next test's Desktop would be given this one's bus again.
        players.reset();
        QDBusConnection::disconnectFromBus("sources");
    }
    // Waits until the running list shows the app, and gives false if it never does. A snapshot
    // taken right after publishing could still find the app not running.
    bool running(const char* bundleID) {
        return pumpUntil(env, [this, bundleID] { return env.host().runningApplications().isRunning(bundleID); });
    }
};

}  // namespace

TEST(MprisSources, SpotifysPlayerOnTheBusIsWhatTheSpotifySourceReadsAndDrives) {
    Desktop desktop;
    ASSERT_TRUE(desktop.session.isRunning()) << desktop.session.error().toStdString();
    desktop.players->start();
    MprisPlayerScripting scripting(*desktop.players);
    SpotifySource source(scripting, desktop.env.clock(), desktop.permission);
    // With no player on the bus there is no snapshot at all, rather than an empty one.
    EXPECT_EQ(source.snapshot(), std::nullopt);

    TestMprisPlayer spotify(desktop.address, "spotify");
    spotify.publish({"/com/spotify/track/4uLU6hMC",
                     "Never Gonna",
                     {"Rick Astley"},
                     "Whenever",
                     213'573'000,
                     "https://i.scdn.co/image/ab67",
                     {}},
                    "Playing", 30'000'000);
    ASSERT_TRUE(desktop.running("com.spotify.client"));
    const auto now = source.snapshot();
    ASSERT_TRUE(now.has_value());
    // The last part of the bus path becomes the end of a Spotify URI: /com/spotify/track/4uLU6hMC
    // gives spotify:track:4uLU6hMC.
    EXPECT_EQ(now->trackID, "spotify:track:4uLU6hMC");
    EXPECT_EQ(now->title, "Never Gonna");
    EXPECT_EQ(now->artist, "Rick Astley");
    EXPECT_EQ(now->album, "Whenever");
    // 213'573'000 microseconds on the bus are 213.573 seconds here.
    EXPECT_DOUBLE_EQ(now->duration, 213.573);
    EXPECT_TRUE(now->isPlaying);
    EXPECT_DOUBLE_EQ(now->position, 30.0);
    EXPECT_EQ(now->player, Player::spotify);
    EXPECT_EQ(source.artworkURL("spotify:track:4uLU6hMC"), QUrl("https://i.scdn.co/image/ab67"));
    // A cover is given only for the track the player has now, so a caller asking late about
    // another one gets nothing instead of the wrong picture.
    EXPECT_EQ(source.artworkURL("spotify:track:other"), std::nullopt);

    // The transport's and the scrubber's commands.
    source.app()->playpause();
    source.app()->nextTrack();
    source.seek(95);
    // Seeking is absolute and names the track by its bus path, not by the URI in the snapshot; 95
    // seconds go out as 95000000 microseconds.
    EXPECT_EQ(spotify.calls(), QStringList({"PlayPause", "Next", "SetPosition /com/spotify/track/4uLU6hMC 95000000"}));

    spotify.vanish();
    // Leaving the bus also takes time to reach the running list, so the last check has to wait for
    // it.
    ASSERT_TRUE(pumpUntil(
        desktop.env, [&desktop] { return !desktop.env.host().runningApplications().isRunning("com.spotify.client"); }));
    EXPECT_EQ(source.snapshot(), std::nullopt) << "Spotify gone reads as not running";
}

TEST(MprisSources, ABrowsersPlayerIsAPlayingTabOfTheBrowserSource) {
    Desktop desktop;
    ASSERT_TRUE(desktop.session.isRunning()) << desktop.session.error().toStdString();
    desktop.players->start();
    MprisAppleScript scripts(*desktop.players, desktop.env.clock());
    WebEndpoints endpoints(desktop.env.defaults(), {});
    BrowserSource source(BrowserSource::Services{desktop.env.host().runningApplications(), scripts,
                                                 desktop.env.host().audioHardware(), desktop.env.clock(), endpoints,
                                                 desktop.permission});
    EXPECT_EQ(source.snapshot(), std::nullopt);

    TestMprisPlayer tab(desktop.address, "chromium.instance4242");
    tab.publish({"/org/chromium/MediaPlayer2/TrackList/Track1",
                 "Blue Monday",
                 {"New Order"},
                 "",
                 448'000'000,
                 "https://i.ytimg.com/vi/abc/hq.jpg",
                 "https://www.youtube.com/watch?v=abc"},
                "Playing", 12'000'000);
    // The Chromium bus name shows up in the running list under this bundle ID, and so does the
    // Firefox one in a later test.
    ASSERT_TRUE(desktop.running("com.google.Chrome"));
    const auto now = source.snapshot();
    ASSERT_TRUE(now.has_value());
    EXPECT_EQ(now->title, "Blue Monday");
    EXPECT_EQ(now->artist, "New Order");
    EXPECT_DOUBLE_EQ(now->duration, 448.0);
    EXPECT_TRUE(now->isPlaying);
    // The position is compared with half a second of tolerance, unlike the exact one in the
    // Spotify test.
    EXPECT_NEAR(now->position, 12.0, 0.5);
    EXPECT_EQ(now->artworkURL, QUrl("https://i.ytimg.com/vi/abc/hq.jpg"));
    EXPECT_EQ(now->player, Player::browser);

    source.playPause();
    source.next();
    source.seek(200);
    // The tab was playing, so the toggle arrives as an explicit Pause, where the Spotify source
    // sends PlayPause.
    EXPECT_EQ(tab.calls(),
              QStringList({"Pause", "Next", "SetPosition /org/chromium/MediaPlayer2/TrackList/Track1 200000000"}));

    // A page with no media-site address stays out, as any such tab does.
    tab.publish({"/org/chromium/MediaPlayer2/TrackList/Track2", "A podcast", {}, "", 0, "", "https://example.org/a"},
                "Playing");
    // The player is still on the bus and playing, so it is the tab that is turned down, not a
    // missing browser. The earlier tab's snapshot is not kept in its place either.
    EXPECT_EQ(source.snapshot(), std::nullopt);
}

TEST(MprisSources, OneSnapshotReadsTheTrackOnceSoItsFieldsBelongToOneTrack) {
    Desktop desktop;
    ASSERT_TRUE(desktop.session.isRunning()) << desktop.session.error().toStdString();
    desktop.players->start();
    MprisPlayerScripting scripting(*desktop.players);
    SpotifySource source(scripting, desktop.env.clock(), desktop.permission);

    const TestMprisPlayer::Track first{"/com/spotify/track/first",      "First", {"A"}, "One", 100'000'000,
                                       "https://i.scdn.co/image/first", {}};
    const TestMprisPlayer::Track second{"/com/spotify/track/second",      "Second", {"B"}, "Two", 200'000'000,
                                        "https://i.scdn.co/image/second", {}};
    // The hook below refers to this flag and to both tracks. They are declared before the player
    // and so outlive it, even when a failed assertion leaves the test with the hook still set.
    bool playingSecond = false;  // only the player's thread touches it once the hook is set
    TestMprisPlayer spotify(desktop.address, "spotify");
    spotify.publish(first, "Playing");
    ASSERT_TRUE(desktop.running("com.spotify.client"));
    // The player moves to the other track right after each reading of its
    // track: a second reading within one answer would mix the two.
    spotify.setAfterGet([&spotify, &first, &second, &playingSecond](const QString& property) {
        // Other properties must not switch the track, or the number of switches would no longer
        // match the number of metadata readings.
        if (property != "Metadata") return;
        playingSecond = !playingSecond;
        spotify.publish(playingSecond ? second : first, "Playing");
    });

    // This reading gets the first track, and the hook then publishes the second. A source that
    // fetched the title and the artist separately would get "First" with "B".
    const auto now = source.snapshot();
    ASSERT_TRUE(now.has_value());
    EXPECT_EQ(now->trackID, "spotify:track:first");
    EXPECT_EQ(now->title, "First");
    EXPECT_EQ(now->artist, "A");
    EXPECT_EQ(now->album, "One");
    EXPECT_DOUBLE_EQ(now->duration, 100.0);
    EXPECT_EQ(spotify.reads().count("Metadata"), 1) << spotify.reads().join(' ').toStdString();

    // The second track plays now: the first one's cover is not handed out,
    // and the second one's is its own.
    EXPECT_EQ(source.artworkURL("spotify:track:first"), std::nullopt);
    // The first again: its own cover, never the one the player moves on to.
    EXPECT_EQ(source.artworkURL("spotify:track:first"), QUrl("https://i.scdn.co/image/first"));
    // Without the hook the player stays on the second track, where the last reading left it.
    spotify.setAfterGet({});
    EXPECT_EQ(source.artworkURL("spotify:track:second"), QUrl("https://i.scdn.co/image/second"));
}

TEST(MprisSources, ABrowserWhosePlayerDoesNotAnswerIsSaidNotToAnswerNotToBeGone) {
    Desktop desktop;
    ASSERT_TRUE(desktop.session.isRunning()) << desktop.session.error().toStdString();
    desktop.players->start();
    MprisAppleScript scripts(*desktop.players, desktop.env.clock());
    const QString source = "tell application id \"com.google.Chrome\" to get URL of active tab of front window";
    EXPECT_EQ(scripts.run(source).error->number, -600) << "no player: not running";

    // A name taken on the bus with nothing answering behind it, as a hung
    // browser's.
    auto hung = QDBusConnection::connectToBus(desktop.address, "hung");
    // The name is taken through a connection of its own, so to the sources it belongs to someone
    // else on the bus. No player object is registered behind it. The call returns once the bus has
    // answered, so the script can run at once.
    ASSERT_TRUE(hung.registerService("org.mpris.MediaPlayer2.firefox.instance_1_9"));
    const auto outcome = scripts.run(source);
    ASSERT_TRUE(outcome.error);
    // The same script gave -600 while no name was taken. The different number lets a caller tell a
    // silent browser from one that has quit.
    EXPECT_EQ(outcome.error->number, -1712);
    EXPECT_EQ(outcome.error->message, "Application didn't answer.");
    // Frees the connection name, which Qt would otherwise keep for the rest of the process.
    QDBusConnection::disconnectFromBus("hung");
}

TEST(MprisSources, FirefoxsLocalCoverCopyIsTheTracksCoverAndGivesItsPalette) {
    Desktop desktop;
    ASSERT_TRUE(desktop.session.isRunning()) << desktop.session.error().toStdString();
    desktop.players->start();
    MprisAppleScript scripts(*desktop.players, desktop.env.clock());
    WebEndpoints endpoints(desktop.env.defaults(), {});
    BrowserSource source(BrowserSource::Services{desktop.env.host().runningApplications(), scripts,
                                                 desktop.env.host().audioHardware(), desktop.env.clock(), endpoints,
                                                 desktop.permission});
    // Firefox keeps a copy of the page's artwork in the user's own folder.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString copy = home.filePath("firefox-mpris/84_0.png");
    // QImage does not create missing folders when saving, so the folder has to be there first.
    ASSERT_TRUE(QDir().mkpath(home.filePath("firefox-mpris")));
    QImage cover(8, 8, QImage::Format_RGB32);
    // One plain colour is enough, as the test asks only whether a palette comes out, not which
    // colours it has.
    cover.fill(QColor(200, 30, 40));
    ASSERT_TRUE(cover.save(copy));
    // The player publishes the cover as a file URL, and the source must hand on that same URL
    // unchanged.
    const QUrl coverURL = QUrl::fromLocalFile(copy);

    TestMprisPlayer firefox(desktop.address, "firefox.instance_1_84");
    firefox.publish({"/org/mpris/MediaPlayer2/firefox",
                     "Blue Monday",
                     {"New Order"},
                     "Power, Corruption & Lies",
                     448'000'000,
                     coverURL.toString(),
                     "https://music.youtube.com/watch?v=abc"},
                    "Playing", 42'000'000);
    ASSERT_TRUE(desktop.running("com.google.Chrome"));
    const auto now = source.snapshot();
    ASSERT_TRUE(now.has_value());
    EXPECT_EQ(now->title, "Blue Monday");
    EXPECT_EQ(now->artworkURL, coverURL);
    // The ID is taken from the snapshot, so the test does not depend on how the browser source
    // forms it.
    EXPECT_EQ(source.artworkURL(now->trackID), coverURL);
    BackgroundWeb web{desktop.env.clock(), CoverDecoder::kMaxBytes};
    // The file must still exist here, since the palette comes from its pixels; the temporary
    // folder is removed only when the test ends.
    const auto palette = CoverPalette::extract(web, coverURL);
    ASSERT_TRUE(palette.has_value()) << "the cover's palette is read from the local copy";
}
