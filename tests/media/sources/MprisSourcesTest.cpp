/*
 * Runs the Spotify and browser sources, and at the end the whole media controller, against fake
 * MPRIS players on a private D-Bus session. MprisPlayers follows the bus and stands behind both
 * adapters: MprisPlayerScripting, which the Spotify source reads, and MprisAppleScript, which the
 * browser source reads. A test starts the players, publishes a track, waits until the matching
 * bundle identifier counts as running, then compares the source's answer and the calls the fake
 * player recorded. The fixtures build on one another, Desktop, Browsers, then Following, so the
 * bus and the players exist before anything made from them.
 */
#include "base/ScanLog.h"
#include "base/WebEndpoints.h"
#include "media/ActivePlayer.h"
#include "media/MediaController.h"
#include "media/PlayerModes.h"
#include "media/SpotifyLikes.h"
#include "media/artwork/ArtworkImages.h"
#include "media/artwork/CoverPalette.h"
#include "media/sources/BrowserSource.h"
#include "media/sources/MusicSource.h"
#include "media/sources/SpotifySource.h"
#include "model/media/CoverFlip.h"
#include "platform/desktop/players/MprisAppleScript.h"
#include "platform/desktop/players/MprisPlayerScripting.h"
#include "platform/desktop/players/MprisPlayers.h"
#include "platform/players/OpenAppleEvents.h"
#include "platform/players/SpotifyApplicationScripting.h"
#include "support/DbusSession.h"
#include "support/PumpUntil.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "support/TestMprisPlayer.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The sources over this desktop's forms: a private bus whose players a test
// host's running list follows, granted Apple events as on this desktop.
struct Desktop {
    // Members are built from top to bottom and destroyed in reverse. The host comes first because
    // the permission and the players are made from its running list, clock and threads.
    TestHost env;
    DbusSession session;
    QString address = session.address();
    // Held by pointer because it is made in the constructor's body and has to go before the bus
    // connection's name is dropped in the destructor.
    std::unique_ptr<MprisPlayers> players;
    OpenAppleEvents events;
    AutomationPermission::Services permission{env.host().runningApplications(), events, env.clock(),
                                              env.host().threads()};

    Desktop() {
        // The connecting lambda takes its own copy of the address, so it does not depend on this
        // object.
        const QString at = address;
        // Every fake player runs in this test's process: each is told by
        // its own word, as a browser's player is named after the browser.
        players = std::make_unique<MprisPlayers>(
            [at] { return QDBusConnection::connectToBus(at, "sources"); }, env.host().runningApplications(),
            env.host().distributedNotifications(), ScanLog::write,
            [](qint64, const QString& name) {
                // Cuts the prefix off the bus name and keeps what stands before the first dot:
                // chromium.instance4242 becomes chromium, while spotify has no dot and stays
                // whole. The number passed first is left unused.
                return name.mid(qsizetype(qstrlen(MprisPlayers::kPrefix))).section('.', 0, 0);
            });
    }
    // Qt keeps connection names for the whole process, and connectToBus returns the existing
    // connection when a name is already taken. Without the disconnect, the next Desktop would get
    // a connection to this test's bus. The players are released first so that they no longer use
    // the connection when its name goes.
    ~Desktop() {
        players.reset();
        QDBusConnection::disconnectFromBus("sources");
    }
    // Names on the bus reach the running list only while events are pumped. The result tells
    // whether the identifier appeared, so callers assert on it before they read a snapshot.
    bool running(const char* bundleID) {
        return pumpUntil(env, [this, bundleID] { return env.host().runningApplications().isRunning(bundleID); });
    }
};

}  // namespace

// Follows one track both ways: the metadata into a snapshot, then commands back to the player. The
// object path /com/spotify/track/4uLU6hMC has to come out as the identifier
// spotify:track:4uLU6hMC, and times change between microseconds on the bus and seconds in the
// source.
TEST(MprisSources, SpotifysPlayerOnTheBusIsWhatTheSpotifySourceReadsAndDrives) {
    Desktop desktop;
    ASSERT_TRUE(desktop.session.isRunning()) << desktop.session.error().toStdString();
    desktop.players->start();
    MprisPlayerScripting scripting(*desktop.players);
    SpotifySource source(scripting, desktop.env.clock(), desktop.permission);
    // Nobody has taken Spotify's name on the bus yet, so there is nothing to report.
    EXPECT_EQ(source.snapshot(), std::nullopt);

    // The track's braces hold, in order, the object path, title, artists, album, length in
    // microseconds, cover address and page address. The playback status and the position, in
    // microseconds too, follow.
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
    EXPECT_EQ(now->trackID, "spotify:track:4uLU6hMC");
    EXPECT_EQ(now->title, "Never Gonna");
    EXPECT_EQ(now->artist, "Rick Astley");
    EXPECT_EQ(now->album, "Whenever");
    // 213,573,000 microseconds divided by 1,000,000 gives 213.573 seconds.
    EXPECT_DOUBLE_EQ(now->duration, 213.573);
    EXPECT_TRUE(now->isPlaying);
    EXPECT_DOUBLE_EQ(now->position, 30.0);
    EXPECT_EQ(now->player, Player::spotify);
    EXPECT_EQ(source.artworkURL("spotify:track:4uLU6hMC"), QUrl("https://i.scdn.co/image/ab67"));
    // A cover is asked for by track identifier, and one that is not the current track gets no
    // answer, so a late request cannot receive another track's cover.
    EXPECT_EQ(source.artworkURL("spotify:track:other"), std::nullopt);

    // The transport's and the scrubber's commands.
    source.app()->playpause();
    source.app()->nextTrack();
    source.seek(95);
    // Seeking to 95 seconds becomes 95,000,000 microseconds. SetPosition also names the track's
    // object path, since MPRIS lets a player ignore a position meant for a track that is no longer
    // current.
    EXPECT_EQ(spotify.calls(), QStringList({"PlayPause", "Next", "SetPosition /com/spotify/track/4uLU6hMC 95000000"}));

    spotify.vanish();
    // The name's disappearance also arrives through events, so the snapshot is taken only after
    // the running list has dropped Spotify.
    ASSERT_TRUE(pumpUntil(
        desktop.env, [&desktop] { return !desktop.env.host().runningApplications().isRunning("com.spotify.client"); }));
    EXPECT_EQ(source.snapshot(), std::nullopt) << "Spotify gone reads as not running";
}

// The browser source over this desktop's players.
struct Browsers : Desktop {
    // The Desktop part is complete before these members are built, so the players pointer is
    // already set when it is dereferenced here.
    MprisAppleScript scripts{*players, env.clock()};
    WebEndpoints endpoints{env.defaults(), {}};
    BrowserSource source{BrowserSource::Services{env.host().runningApplications(), scripts, env.host().audioHardware(),
                                                 env.clock(), endpoints, permission}};
    // The pattern may match anywhere in a message, so callers anchor it with ^ when they mean a
    // prefix.
    QStringList log(const QString& pattern) const { return env.logMessages().filter(QRegularExpression(pattern)); }
};

// A Chromium page without an address is still accepted and described by its own metadata, with the
// browser's name as the source. Firefox differs: its pages without an address are left out, as the
// next test shows.
TEST(MprisSources, AChromiumPlayerWithoutAnAddressIsATabOfAnUnnamedSite) {
    Browsers desktop;
    ASSERT_TRUE(desktop.session.isRunning()) << desktop.session.error().toStdString();
    desktop.players->start();
    BrowserSource& source = desktop.source;
    EXPECT_EQ(source.snapshot(), std::nullopt);

    // As Chromium publishes itself: no address on any page, a cover as a
    // temporary local file, a track id per track.
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QString art = temporary.filePath(".org.chromium.Chromium.Xy12");
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The format is named because QImage would otherwise take it from the file's suffix, and this
    // name ends in one that is no image format.
    ASSERT_TRUE(image.save(art, "PNG"));
    TestMprisPlayer tab(desktop.address, "chromium.instance4242");
    tab.publish({"/org/chromium/MediaPlayer2/TrackList/Track1",
                 "Blue Monday",
                 {"New Order"},
                 "Power, Corruption & Lies",
                 448'000'000,
                 QUrl::fromLocalFile(art).toString(),
                 {}},
                "Playing", 12'000'000);
    ASSERT_TRUE(desktop.running("org.chromium.Chromium"));
    const auto now = source.snapshot();
    ASSERT_TRUE(now.has_value());
    EXPECT_EQ(now->title, "Blue Monday");
    EXPECT_EQ(now->artist, "New Order");
    EXPECT_EQ(now->album, "Power, Corruption & Lies");
    EXPECT_DOUBLE_EQ(now->duration, 448.0);
    EXPECT_TRUE(now->isPlaying);
    // A tolerance of half a second is enough here, as the position is not compared exactly.
    EXPECT_NEAR(now->position, 12.0, 0.5);
    EXPECT_EQ(now->artworkURL, QUrl::fromLocalFile(art)) << "its own cover, no site's thumbnail";
    EXPECT_EQ(now->player, Player::browser);
    EXPECT_EQ(source.current().name, "Chromium");

    source.playPause();
    source.next();
    source.seek(200);
    // The tab is playing, so the toggle arrives as an explicit Pause, where Spotify's player
    // received PlayPause. The seek to 200 seconds becomes 200,000,000 microseconds, sent with the
    // track's path.
    EXPECT_EQ(tab.calls(),
              QStringList({"Pause", "Next", "SetPosition /org/chromium/MediaPlayer2/TrackList/Track1 200000000"}));

    // A player that answers nothing is said as Chromium's, in its own words.
    tab.vanish();
    // A second connection takes a player's name without exporting any player object behind it.
    auto hung = QDBusConnection::connectToBus(desktop.address, "hung");
    ASSERT_TRUE(hung.registerService("org.mpris.MediaPlayer2.chromium.instance4243"));
    // Waits for this exact bus name instead of the bundle identifier, which could still be listed
    // from the tab that has just vanished.
    ASSERT_TRUE(pumpUntil(desktop.env, [&desktop] {
        return desktop.players->isBrowser("org.mpris.MediaPlayer2.chromium.instance4243");
    }));
    EXPECT_EQ(source.snapshot(), std::nullopt);
    // The whole list is compared, so the earlier readings, with no player and with a working tab,
    // must not have logged a line with this prefix.
    EXPECT_EQ(desktop.log("^browser: "), QStringList{"browser: Chromium script failed — Application didn't answer."});
    // Frees the process-wide name, which a later test uses again for a connection to its own bus.
    QDBusConnection::disconnectFromBus("hung");
}

TEST(MprisSources, FirefoxsTabsAreReadOnMediaSitesOnly) {
    Browsers desktop;
    ASSERT_TRUE(desktop.session.isRunning()) << desktop.session.error().toStdString();
    desktop.players->start();
    BrowserSource& source = desktop.source;
    TestMprisPlayer tab(desktop.address, "firefox.instance_1_84");
    const QString track = "/org/mpris/MediaPlayer2/firefox";
    tab.publish({track, "Blue Monday", {"New Order"}, "", 448'000'000, "", "https://www.youtube.com/watch?v=abc"},
                "Playing", 12'000'000);
    ASSERT_TRUE(desktop.running("org.mozilla.firefox"));
    const auto now = source.snapshot();
    ASSERT_TRUE(now.has_value());
    // The published cover is empty, so one is made from the page's address: v=abc puts abc into
    // the thumbnail's path.
    EXPECT_EQ(now->artworkURL, QUrl("https://i.ytimg.com/vi/abc/hqdefault.jpg")) << "the video site's thumbnail";
    EXPECT_EQ(source.current().name, "Firefox");

    // A page with no media-site address stays out, as does a private
    // window's page, whose address Firefox keeps to itself.
    for (const char* address : {"https://example.org/?q=youtube.com", ""}) {
        SCOPED_TRACE(address);
        tab.publish({track, "A podcast", {}, "", 100'000'000, "", address}, "Playing");
        EXPECT_EQ(source.snapshot(), std::nullopt);
    }
}

// Guards against assembling one answer from several readings. The fake player switches tracks
// after each reading of its metadata, so a source that asked twice would combine one track's title
// with the other's artist or length.
TEST(MprisSources, OneSnapshotReadsTheTrackOnceSoItsFieldsBelongToOneTrack) {
    Desktop desktop;
    ASSERT_TRUE(desktop.session.isRunning()) << desktop.session.error().toStdString();
    desktop.players->start();
    MprisPlayerScripting scripting(*desktop.players);
    SpotifySource source(scripting, desktop.env.clock(), desktop.permission);

    // The two tracks differ in each field that is checked below, so a mixture could not go
    // unnoticed.
    const TestMprisPlayer::Track first{"/com/spotify/track/first",      "First", {"A"}, "One", 100'000'000,
                                       "https://i.scdn.co/image/first", {}};
    const TestMprisPlayer::Track second{"/com/spotify/track/second",      "Second", {"B"}, "Two", 200'000'000,
                                        "https://i.scdn.co/image/second", {}};
    bool playingSecond = false;  // only the player's thread touches it once the hook is set
    TestMprisPlayer spotify(desktop.address, "spotify");
    spotify.publish(first, "Playing");
    ASSERT_TRUE(desktop.running("com.spotify.client"));
    // The player moves to the other track right after each reading of its
    // track: a second reading within one answer would mix the two.
    spotify.setAfterGet([&spotify, &first, &second, &playingSecond](const QString& property) {
        // Readings of other properties, such as the status or the position, leave the track alone;
        // only a metadata reading flips it.
        if (property != "Metadata") return;
        playingSecond = !playingSecond;
        spotify.publish(playingSecond ? second : first, "Playing");
    });

    // With one metadata reading per question, the snapshot reads the first track and leaves the
    // second playing. The next question reads the second and brings back the first; the one after
    // reads the first and leaves the second.
    const auto now = source.snapshot();
    ASSERT_TRUE(now.has_value());
    EXPECT_EQ(now->trackID, "spotify:track:first");
    EXPECT_EQ(now->title, "First");
    EXPECT_EQ(now->artist, "A");
    EXPECT_EQ(now->album, "One");
    EXPECT_DOUBLE_EQ(now->duration, 100.0);
    // The count proves the single reading directly; on failure the full list of readings is
    // printed.
    EXPECT_EQ(spotify.reads().count("Metadata"), 1) << spotify.reads().join(' ').toStdString();

    // The second track plays now: the first one's cover is not handed out,
    // and the second one's is its own.
    EXPECT_EQ(source.artworkURL("spotify:track:first"), std::nullopt);
    // The first again: its own cover, never the one the player moves on to.
    EXPECT_EQ(source.artworkURL("spotify:track:first"), QUrl("https://i.scdn.co/image/first"));
    // The last question left the second track playing. Clearing the hook keeps it there, so its
    // cover can be read without another switch.
    spotify.setAfterGet({});
    EXPECT_EQ(source.artworkURL("spotify:track:second"), QUrl("https://i.scdn.co/image/second"));
}

// Two failures must stay apart: with no player on the bus the script reports -600, and with a name
// that nobody answers for it reports -1712. The same script text runs both times, so only the
// state of the bus differs.
TEST(MprisSources, ABrowserWhosePlayerDoesNotAnswerIsSaidNotToAnswerNotToBeGone) {
    Desktop desktop;
    ASSERT_TRUE(desktop.session.isRunning()) << desktop.session.error().toStdString();
    desktop.players->start();
    MprisAppleScript scripts(*desktop.players, desktop.env.clock());
    const QString source = "tell application id \"org.mozilla.firefox\" to get URL of active tab of front window";
    EXPECT_EQ(scripts.run(source).error->number, -600) << "no player: not running";

    // A name taken on the bus with nothing answering behind it, as a hung
    // browser's.
    auto hung = QDBusConnection::connectToBus(desktop.address, "hung");
    ASSERT_TRUE(hung.registerService("org.mpris.MediaPlayer2.firefox.instance_1_9"));
    // The taken name alone is enough for Firefox to count as running, which is what makes the
    // second outcome differ from the first.
    ASSERT_TRUE(desktop.running("org.mozilla.firefox"));
    const auto outcome = scripts.run(source);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->number, -1712);
    EXPECT_EQ(outcome.error->message, "Application didn't answer.");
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
    // QImage does not create missing folders, so this one has to exist before the cover is saved.
    ASSERT_TRUE(QDir().mkpath(home.filePath("firefox-mpris")));
    QImage cover(8, 8, QImage::Format_RGB32);
    // One plain colour fills the whole cover.
    cover.fill(QColor(200, 30, 40));
    ASSERT_TRUE(cover.save(copy));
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
    ASSERT_TRUE(desktop.running("org.mozilla.firefox"));
    const auto now = source.snapshot();
    ASSERT_TRUE(now.has_value());
    EXPECT_EQ(now->title, "Blue Monday");
    // The page's address would also yield a thumbnail for the video abc, but a cover published by
    // the player goes first.
    EXPECT_EQ(now->artworkURL, coverURL);
    EXPECT_EQ(source.artworkURL(now->trackID), coverURL);
    ArtworkImages covers(desktop.env.clock());
    // The outer optional tells whether the callback has run, the inner one whether a palette was
    // found. That way the wait below also ends when extraction fails, and the assertion after it
    // reports the failure.
    std::optional<std::optional<ArtworkPalette>> palette;
    CoverPalette::extract(covers, coverURL, [&](std::optional<ArtworkPalette> p) { palette = p; });
    ASSERT_TRUE(pumpAdvancingUntil(desktop.env, [&] { return palette.has_value(); }));
    ASSERT_TRUE(palette->has_value()) << "the cover's palette is read from the local copy";
}

namespace {

// The media controller on this desktop's players, as the program makes it.
struct Following : Browsers {
    // The order of these members matters: the player is built from the three sources, the modes
    // from the player and the likes, and start() hands them on to the controller.
    MprisPlayerScripting scripting{*players};
    SpotifySource spotify{scripting, env.clock(), permission};
    MusicSource music{scripting, env.clock(), permission, env.home() + "/Library/Caches"};
    ActivePlayer player{
        {env.clock(), env.host().runningApplications(), env.host().application(), spotify, music, source}};
    SpotifyLikes likes{{env.clock(), env.defaults(), env.host().keychain(), env.host().localDirectory().currentUser(),
                        env.host().workspace(), endpoints}};
    PlayerModes modes{{env.clock(), player, spotify, music, likes}};
    TestModel model{env};
    CoverFlip covers{env.clock(), env.defaults()};
    // Made in start() and not with the fixture, so a test can first put its players on the bus and
    // wait until they are running.
    std::unique_ptr<MediaController> controller;

    void start() {
        controller = std::make_unique<MediaController>(
            model, MediaController::Services{env.clock(), player, spotify, music, source,
                                             env.host().distributedNotifications(), env.host().runningApplications(),
                                             covers, modes});
    }
    ~Following() { controller.reset(); }
    // A command from the island, carried out as far as it goes now.
    void send(ActivePlayer::Transport command) {
        player.send(command);
        env.clock().runPending();
    }
};

}  // namespace

// Firefox's tab paused all along, Chromium's playing and shown. The island's
// commands go to Chromium and show at once: the pause keeps Chromium shown,
// the next Play resumes it (never Firefox), a restart shows its position and
// a next track its title, none of it as drift.
TEST(MprisSources, TheIslandsCommandsStayWithTheShownBrowserAndShowAtOnce) {
    Following desktop;
    ASSERT_TRUE(desktop.session.isRunning()) << desktop.session.error().toStdString();
    desktop.players->start();
    TestMprisPlayer firefox(desktop.address, "firefox.instance_1_84");
    firefox.publish({"/org/mpris/MediaPlayer2/firefox",
                     "Waiting",
                     {"Fox"},
                     "",
                     200'000'000,
                     "",
                     "https://www.youtube.com/watch?v=fox1"},
                    "Paused", 30'000'000);
    TestMprisPlayer chromium(desktop.address, "chromium.instance4242");
    const QString first = "/org/chromium/MediaPlayer2/TrackList/Track1";
    chromium.publish({first, "Blue Monday", {"New Order"}, "", 448'000'000, "", {}}, "Playing", 12'000'000);
    // Gives the fake player the track that a Next command moves it to.
    chromium.setNextTrack(TestMprisPlayer::Track{
        "/org/chromium/MediaPlayer2/TrackList/Track2", "Ceremony", {"New Order"}, "", 263'000'000, "", {}});
    ASSERT_TRUE(desktop.running("org.mozilla.firefox"));
    ASSERT_TRUE(desktop.running("org.chromium.Chromium"));
    desktop.start();
    // Asks the model anew at each use, so the checks after a command see the current state and not
    // an earlier copy.
    const auto shown = [&desktop] { return desktop.model.nowPlaying(); };
    ASSERT_TRUE(pumpAdvancingUntil(
        desktop.env, [&] { return shown() && shown()->title == "Blue Monday"; }, 10));
    // Marks the end of the log so far; the search at the end looks only at what the commands
    // caused, not at the start-up.
    const qsizetype logged = desktop.env.logMessages().size();

    desktop.send(ActivePlayer::Transport::playPause);
    EXPECT_EQ(chromium.calls(), QStringList{"Pause"});
    EXPECT_EQ(shown()->title, "Blue Monday");
    EXPECT_FALSE(shown()->isPlaying) << "the pause shows at once";
    // Lets three of the controller's periods pass, because a takeover by Firefox could come with a
    // later refresh and not with the command itself.
    for (int i = 0; i < 3; ++i) desktop.env.clock().advance(MediaController::kPeriod);
    EXPECT_EQ(shown()->title, "Blue Monday") << "Firefox's paused tab does not take over";

    desktop.send(ActivePlayer::Transport::playPause);
    EXPECT_TRUE(shown()->isPlaying);
    desktop.send(ActivePlayer::Transport::previous);
    // The live position is worked out for the present moment of the test's clock, so a restart
    // that had not reached the model would show the old position, well above zero.
    EXPECT_NEAR(shown()->livePosition(desktop.env.clock().now()), 0, 1e-6) << "the restart shows at once";
    desktop.send(ActivePlayer::Transport::next);
    EXPECT_EQ(shown()->title, "Ceremony") << "the next track shows at once";
    // The record covers the whole test. The second toggle is an explicit Play because the tab was
    // paused, and the previous command became a jump to position 0 of the same track.
    EXPECT_EQ(chromium.calls(), QStringList({"Pause", "Play", "SetPosition " + first + " 0", "Next"}));
    EXPECT_TRUE(firefox.calls().isEmpty());
    // Takes only the messages after the mark. A drift message here would mean that a command's
    // effect had been shown wrongly first and then put right by a later reading.
    const QStringList after = desktop.env.logMessages().mid(logged);
    EXPECT_TRUE(after.filter(QRegularExpression("^media: (corrected drift|position off)")).isEmpty())
        << after.join('\n').toStdString();
}
