/*
 * Drives the choice of the player that media commands go to, and the commands themselves, against
 * simulated applications and a clock the tests move. A test builds a fresh TestMedia, launches or
 * readies players, reports what plays through sawPlaying() and then compares current(), the log or
 * the simulated player's own state. Work handed to control() is looked at only after the clock's
 * pending work has run, and direct transport calls go through background(), so a result read
 * sooner would prove nothing.
 */
#include "media/ActivePlayer.h"

#include "support/TestMedia.h"

#include <gtest/gtest.h>

TEST(ActivePlayer, CurrentFollowsTheLastPlayingWhileItRuns) {
    TestMedia w;
    // Spotify is the answer even with nothing running, so current() alone does not tell whether
    // there is a player; isRunning() does.
    EXPECT_EQ(w.player.current(), Player::spotify) << "nothing runs";
    EXPECT_FALSE(w.player.isRunning());
    w.launch(w.music());
    EXPECT_EQ(w.player.current(), Player::music);
    w.player.sawPlaying(Player::music);
    w.launch(w.spotify());
    EXPECT_EQ(w.player.current(), Player::music) << "Music reported playing and still runs";
    // Music was the last one reported playing. Once it ends, the choice falls to Spotify without a
    // new report.
    w.env.host().runningApplications().terminate(w.music().bundleID());
    EXPECT_EQ(w.player.current(), Player::spotify) << "the last playing one is gone";

    w.openChrome(true);
    EXPECT_EQ(w.player.current(), Player::spotify) << "a browser only through sawPlaying";
    w.player.sawPlaying(Player::browser);
    EXPECT_EQ(w.player.current(), Player::browser);
    // forget() takes the bundle ID of the application that quit, so an ID other than the followed
    // browser's must leave the choice alone.
    w.player.forget(SpotifySource::kBundleID);
    EXPECT_EQ(w.player.current(), Player::browser) << "another application quit";
    w.player.forget(TestMedia::kChrome);
    EXPECT_EQ(w.player.current(), Player::spotify) << "the followed browser quit";
}

TEST(ActivePlayer, FollowingIsLoggedOncePerChange) {
    TestMedia w;
    w.player.sawPlaying(Player::spotify);
    w.player.sawPlaying(Player::spotify);
    // The repeated report adds no line. Music and then Spotify again are two changes, which makes
    // 3 below.
    EXPECT_EQ(w.log("^media: following ").size(), 1);
    w.player.sawPlaying(Player::music);
    w.player.sawPlaying(Player::spotify);
    EXPECT_EQ(w.log("^media: following ").size(), 3);
    w.openChrome(true);
    w.player.sawPlaying(Player::browser);
    EXPECT_EQ(w.log("^media: following ").last(), "media: following Chrome");
}

TEST(ActivePlayer, ACommandWithNothingRunningIsIgnored) {
    TestMedia w;
    bool ran = false;
    // The log names Spotify because current() falls back to it when nothing runs.
    w.player.control([&] { ran = true; });
    w.env.clock().runPending();
    EXPECT_FALSE(ran);
    EXPECT_EQ(w.log("^media: control"), QStringList{"media: control ignored — Spotify isn't running"});
}

TEST(ActivePlayer, WithoutPermissionTheProgramComesForwardAndTheUserDecides) {
    const struct {
        const char* name;
        qint32 status;
        // The user's answer to the consent prompt; empty where no prompt may come up.
        std::optional<qint32> whenAsked;
        bool runs;
        int prompts;
        const char* line;
    } cases[] = {
        {"granted: runs at once", AppleEvents::kGranted, std::nullopt, true, 0, nullptr},
        {"not asked, user allows", AppleEvents::kConsentRequired, AppleEvents::kGranted, true, 1,
         "media: control requested Spotify automation — granted"},
        {"not asked, user refuses", AppleEvents::kConsentRequired, AppleEvents::kDenied, false, 1,
         "media: control requested Spotify automation — denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestMedia w;
        w.launch(w.spotify());
        w.answer(w.spotify(), c.status, c.whenAsked);
        // Track a is current and b comes next, so the id read below tells whether the command ran:
        // b if it did, a if it was held back.
        w.spotify().setQueue({TestPlayers::track("spotify:track:a", "A"), TestPlayers::track("spotify:track:b", "B")},
                             0, 0, true, false);
        w.player.control([&] { w.player.next(); });
        w.env.clock().runPending();
        EXPECT_EQ(w.spotify().currentTrack()->id, c.runs ? "spotify:track:b" : "spotify:track:a");
        EXPECT_EQ(w.env.host().appleEvents().prompts().size(), c.prompts);
        // The program comes forward once for each prompt and stays where it is when permission is
        // already there.
        EXPECT_EQ(w.env.host().application().activations(), c.prompts);
        EXPECT_EQ(w.log("^media: control"), c.line ? QStringList{c.line} : QStringList{});
    }
}

TEST(ActivePlayer, TransportReachesTheFollowedPlayer) {
    TestMedia w;
    w.ready(w.spotify(), {TestPlayers::track("spotify:track:a", "A"), TestPlayers::track("spotify:track:b", "B")});
    // Music starts paused, so playPause() after next() must leave it playing.
    w.ready(w.music(), {TestPlayers::track("", "M1"), TestPlayers::track("", "M2")}, false);
    w.player.sawPlaying(Player::music);
    w.background([&] {
        w.player.next();
        w.player.playPause();
    });
    EXPECT_EQ(w.music().currentTrack()->title, "M2");
    EXPECT_TRUE(w.music().isPlaying());
    EXPECT_EQ(w.spotify().currentTrack()->id, "spotify:track:a") << "Spotify isn't followed";
    w.player.sawPlaying(Player::spotify);
    w.background([&] { w.player.previous(); });
    // Track a is the first in the queue, so its id can't show that the command arrived; the
    // recorded write does.
    EXPECT_TRUE(w.spotify().writes().contains("previousTrack"));
}

TEST(ActivePlayer, BrowserPreviousRestartsPastThreeSeconds) {
    for (const double at : {2.5, 3.5}) {
        SCOPED_TRACE(at);
        TestMedia w;
        SimBrowser& chrome = w.openChrome(true, at);
        // The tab is a copy, so the button exists in the browser only once setTab() has put the
        // copy back.
        SimBrowser::Tab tab = chrome.windows()[0][0];
        tab.previousButton = true;
        chrome.setTab(0, 0, tab);
        w.player.sawPlaying(Player::browser);
        w.background([&] { w.player.previous(); });
        const SimBrowser::Tab after = chrome.windows()[0][0];
        if (at > 3) {
            EXPECT_EQ(after.media->currentTime, 0);
            EXPECT_TRUE(after.clicks.isEmpty());
        } else {
            EXPECT_EQ(after.clicks, QStringList{"previous"});
        }
    }
}

TEST(ActivePlayer, VolumeSteps) {
    // A delta of 1 or -1 counts as 2 points on Spotify and 1 on Music; larger ones are taken as
    // they are. The result is held to 0..100: Spotify at 99 plus 2 gives 100, Music at 3 minus 5
    // gives 0.
    const struct {
        bool spotify;
        int from, delta, to;
    } cases[] = {
        {true, 50, 1, 52}, {true, 50, -1, 48},  {true, 50, 0, 50}, {true, 50, 7, 57},  {true, 99, 1, 100},
        {true, 1, -1, 0},  {false, 98, 5, 100}, {false, 3, -5, 0}, {false, 50, 1, 51},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.spotify ? "Spotify " : "Music ") << c.from << " " << c.delta);
        TestMedia w;
        SimPlayer& player = c.spotify ? w.spotify() : w.music();
        w.ready(player, {TestPlayers::track(c.spotify ? "spotify:track:a" : "", "A")});
        player.setVolume(c.from);
        const auto change = w.background([&] { return w.player.changeVolume(c.delta); });
        ASSERT_TRUE(change);
        EXPECT_EQ(change->level, c.to);
        EXPECT_EQ(change->player, c.spotify ? Player::spotify : Player::music);
        EXPECT_EQ(player.volume(), c.to);
    }
    TestMedia none;
    // With no player the answer is empty, not a level of 0, so a caller can tell the two apart.
    EXPECT_FALSE(none.background([&] { return none.player.changeVolume(5); })) << "nothing runs";
}
