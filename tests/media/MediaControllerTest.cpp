/*
 * Drives the controller that decides which track is shown, using simulated players and a clock the
 * tests move. Changes reach it as player notices, through its periodic pass over the players, from
 * applications quitting and from the user's commands. A test prepares a World, calls start(), lets
 * one of these happen and compares the track in the model, the log and the recorded lyrics and
 * cover requests. Players meant for the launch snapshot must be ready before start(), and the
 * clock's pending work must run before a result is read.
 */
#include "media/MediaController.h"

#include "model/media/CoverFlip.h"
#include "support/TestMedia.h"
#include "support/TestModel.h"

#include <gtest/gtest.h>

namespace {

using Member = SimPlayer::Member;

// Artist and album are fixed, so a log line for such a track reads "Band — " and the title.
SimTrack song(const QString& id, const QString& title = "Song", double duration = 200) {
    SimTrack t;
    t.id = id;
    t.title = title;
    t.artist = "Band";
    t.album = "Album";
    t.duration = duration;
    return t;
}

// Records what the controller asks of the lyrics and the cover work.
struct Calls {
    QStringList lyrics;   // "load <title>", "cancel"
    QStringList artwork;  // "fetch <id>", "show <id>", "refetch <id>"
    // Filled in when the controller starts to watch the network; a test calls it to play the
    // network's return.
    std::function<void()> networkBack;
};

// The controller owns the recorder, so the notes go through a reference to lists the test can read
// at any time.
struct RecordingLyrics : TrackLyrics {
    explicit RecordingLyrics(Calls& calls) : calls(calls) {}
    void load(const NowPlaying& track) override { calls.lyrics.append("load " + track.title); }
    void cancelInFlight() override { calls.lyrics.append("cancel"); }
    Calls& calls;
};

// The word noted tells the path a track took: "fetch" for a cover look-up, "show" for a track
// displayed without one, "refetch" after the network's return.
struct RecordingArtwork : MediaArtwork {
    explicit RecordingArtwork(Calls& calls) : calls(calls) {}
    void fetch(const QString& trackID, Player) override { calls.artwork.append("fetch " + trackID); }
    void show(const NowPlaying& track, bool) override { calls.artwork.append("show " + track.trackID); }
    void refetch(const NowPlaying& track) override { calls.artwork.append("refetch " + track.trackID); }
    Calls& calls;
};

struct World : TestMedia {
    TestModel model{env};
    CoverFlip covers{env.clock(), env.defaults()};
    Calls calls;
    std::unique_ptr<MediaController> controller;

    // Builds the controller on the players as the test has set them up, then runs the pending
    // work, so the launch snapshot is done on return. `controller` is null until then.
    MediaController& start() {
        MediaController::Hooks hooks;
        hooks.watchNetwork = [this](std::function<void()> back) { calls.networkBack = std::move(back); };
        hooks.makeLyrics = [this] { return std::make_unique<RecordingLyrics>(calls); };
        hooks.artwork = std::make_unique<RecordingArtwork>(calls);
        controller = std::make_unique<MediaController>(
            model,
            MediaController::Services{env.clock(), player, spotifySource, musicSource, browsers,
                                      env.host().distributedNotifications(), env.host().runningApplications(), covers,
                                      modes},
            std::move(hooks));
        env.clock().runPending();
        return *controller;
    }
    // The controller goes first, while the model, the covers and the call lists handed to it still
    // exist.
    ~World() { controller.reset(); }

    // Sends one notice and runs the work it causes, so the result can be read on return. For two
    // notices that must overlap, use postRaw() and run the clock once after both.
    void post(SimPlayer& p, const QVariantMap& info) {
        p.postRaw(info);
        env.clock().runPending();
    }
    // Spotify's notice for one track.
    static QVariantMap spotifyNotice(const QString& id, const QString& state, const QString& name = "Song",
                                     double position = 0) {
        // The units differ: Duration is in milliseconds, so 200000 is shown as 200 s, while
        // Playback Position is in seconds.
        return {{"Track ID", id},   {"Player State", state},      {"Name", name},
                {"Artist", "Band"}, {"Duration", qint64(200000)}, {"Playback Position", position}};
    }
    // Unlike Spotify's, this notice has neither an id nor a position. The controller makes the id
    // from artist, name and album, as in "music:Band|Tune|LP", and has to carry the position on by
    // itself.
    static QVariantMap musicNotice(const QString& state, const QString& name = "Tune") {
        return {{"Player State", state},
                {"Name", name},
                {"Artist", "Band"},
                {"Album", "LP"},
                {"Total Time", qint64(240000)}};
    }
    std::optional<NowPlaying> shown() const { return model.nowPlaying(); }
    // The player's scripting reads so far.
    int reads(const SimPlayer& p, Member member) const {
        int n = 0;
        for (const auto& call : p.calls()) n += call.member == member;
        return n;
    }
    // One period of the controller's own timer, 2 s in the worked numbers of these tests. Once the
    // loop is paced, this moves only the time and runs no pass.
    void pass() { env.clock().advance(MediaController::kPeriod); }
};

}  // namespace

TEST(MediaController, StartWatchesTheNetworkAndTakesALaunchSnapshotOnlyWithPermission) {
    {
        World w;
        w.launch(w.spotify());
        // The prompt would be granted if it came up, so a snapshot that asked for permission would
        // succeed and be caught by the checks on prompts and calls.
        w.answer(w.spotify(), AppleEvents::kConsentRequired, AppleEvents::kGranted);
        w.spotify().setQueue({song("spotify:track:a")}, 0, 30, true, false);
        w.start();
        EXPECT_TRUE(w.calls.networkBack);
        EXPECT_FALSE(w.shown()) << "permission not granted: no snapshot";
        EXPECT_TRUE(w.env.host().appleEvents().prompts().isEmpty()) << "and no consent prompt";
        EXPECT_TRUE(w.spotify().calls().isEmpty());
    }
    World w;
    w.ready(w.spotify(), {song("spotify:track:a", "Launch song")});
    w.start();
    ASSERT_TRUE(w.shown());
    EXPECT_EQ(w.shown()->title, "Launch song");
    EXPECT_EQ(w.log("^media: playing"), QStringList{"media: playing Band — Launch song"});
    // The snapshot takes the same steps as a new track from a notice: one lyrics load and one
    // cover look-up.
    EXPECT_EQ(w.calls.lyrics, QStringList{"load Launch song"});
    EXPECT_EQ(w.calls.artwork, QStringList{"fetch spotify:track:a"});
}

TEST(MediaController, SpotifyNoticesPublishFollowAndClear) {
    World w;
    w.launch(w.spotify());
    w.launch(w.music());
    w.start();
    w.post(w.spotify(), World::spotifyNotice("spotify:track:a", "Playing", "Song", 12));
    ASSERT_TRUE(w.shown());
    EXPECT_EQ(w.shown()->position, 12);
    EXPECT_EQ(w.shown()->duration, 200);
    EXPECT_EQ(w.shown()->player, Player::spotify);
    EXPECT_EQ(w.log("^media: following"), QStringList{"media: following Spotify"});

    // A nameless notice touches only the state, position and anchor of the track shown.
    w.env.clock().advance(5);
    const NowPlaying before = *w.shown();
    w.post(w.spotify(), {{"Track ID", "spotify:track:other"}, {"Player State", "Paused"}});
    EXPECT_EQ(*w.shown(), before) << "another track";
    w.post(w.spotify(), {{"Track ID", "spotify:track:a"}, {"Player State", "Paused"}, {"Playback Position", 17.0}});
    // Built from the track before the notice, so the comparison also proves that fields the notice
    // lacks, such as the title, are not blanked.
    NowPlaying expected = before;
    expected.isPlaying = false;
    expected.position = 17;
    expected.anchoredAt = w.env.clock().now();
    EXPECT_EQ(*w.shown(), expected);
    EXPECT_EQ(w.log("^media: (playing|paused)").size(), 1) << "no log line for it";

    // Spotify paused while Music is followed: nothing.
    w.post(w.music(), World::musicNotice("Playing"));
    // Music's Playing notice has made it the followed player, so what Spotify says about pausing
    // or stopping no longer concerns the track shown.
    const NowPlaying music = *w.shown();
    w.post(w.spotify(), World::spotifyNotice("spotify:track:a", "Paused"));
    w.post(w.spotify(), World::spotifyNotice("spotify:track:a", "Stopped"));
    EXPECT_EQ(*w.shown(), music);

    w.post(w.music(), World::musicNotice("Stopped"));
    // The second notice finds no track shown, so it must not add a line to the log.
    w.post(w.music(), World::musicNotice("Stopped"));
    EXPECT_FALSE(w.shown());
    EXPECT_EQ(w.log("^media: cleared").size(), 1) << "only a shown track is cleared";
    EXPECT_EQ(w.calls.lyrics.filter("cancel").size(), 2);

    // Malformed notices are ignored.
    w.post(w.spotify(), {{"Player State", "Playing"}, {"Name", "No id"}});
    w.post(w.spotify(), {{"Track ID", 5}, {"Player State", "Playing"}, {"Name", "Wrong type"}});
    w.spotify().postRaw(std::nullopt);
    w.env.clock().runPending();
    EXPECT_FALSE(w.shown());
}

TEST(MediaController, MusicNoticesCarryThePositionOnAndNeedAName) {
    World w;
    w.launch(w.music());
    w.start();
    w.post(w.music(), World::musicNotice("Playing", ""));
    EXPECT_FALSE(w.shown()) << "no name, nothing";
    w.post(w.music(), World::musicNotice("Playing"));
    ASSERT_TRUE(w.shown());
    EXPECT_EQ(w.shown()->trackID, "music:Band|Tune|LP");
    EXPECT_EQ(w.shown()->position, 0);
    // Stands in for a correction to 10 s, since the notice itself gave no position. 30 s of
    // playing later the pause must find 10 + 30 = 40.
    NowPlaying corrected = *w.shown();
    corrected.position = 10;
    w.model.setNowPlaying(corrected);
    w.env.clock().advance(30);
    w.post(w.music(), World::musicNotice("Paused"));
    EXPECT_FALSE(w.shown()->isPlaying);
    EXPECT_DOUBLE_EQ(w.shown()->position, 40);
    // Time spent paused does not count. Playing and Paused then come with no time between them, so
    // they add 0 and the position stays at 40.
    w.env.clock().advance(300);
    w.post(w.music(), World::musicNotice("Playing"));
    w.post(w.music(), World::musicNotice("Paused"));
    EXPECT_DOUBLE_EQ(w.shown()->position, 40) << "paused, it stays";
}

TEST(MediaController, SpotifyMediaTracksKeepTheShownCoverAndLookNothingUp) {
    World w;
    w.launch(w.spotify());
    w.start();
    // The track is put into the model directly, to have a cover on show that the coming notice
    // says nothing about.
    NowPlaying shown;
    shown.trackID = "spotify:track:a";
    shown.title = "A";
    shown.artworkURL = QUrl("file:///covers/a.png");
    w.model.setNowPlaying(shown);
    w.post(w.spotify(), World::spotifyNotice("spotify:media:x", "Playing", "Podcast"));
    EXPECT_EQ(w.shown()->artworkURL, shown.artworkURL);
    EXPECT_EQ(w.calls.artwork, QStringList{"show spotify:media:x"}) << "no look-up";
    // The kept cover is also the one the flip turns away from.
    EXPECT_EQ(w.covers.outgoing(), shown.artworkURL);
}

TEST(MediaController, HistoryGivesTheFlipDirection) {
    World w;
    w.launch(w.spotify());
    w.start();
    // Plays a track as a Spotify notice and returns the direction of the flip it led to: 1 for
    // onward, -1 for back.
    const auto play = [&](const QString& id) {
        w.post(w.spotify(), World::spotifyNotice("spotify:track:" + id, "Playing", id));
        return w.covers.direction();
    };
    const auto ids = [](const QStringList& short_) {
        QStringList out;
        for (const auto& s : short_) out.append("spotify:track:" + s);
        return out;
    };
    play("A");
    EXPECT_EQ(w.controller->history(), ids({"A"}));
    EXPECT_EQ(w.controller->place(), 0);
    play("B");
    play("C");
    EXPECT_EQ(w.controller->history(), ids({"A", "B", "C"}));
    EXPECT_EQ(w.controller->place(), 2);
    w.env.clock().advance(5);
    // B stands just before the current place in A, B, C, so this is a step back. Only the place
    // moves, from 2 to 1; C stays in the list, which lets the next play("C") count as a step on.
    EXPECT_EQ(play("B"), -1) << "back";
    EXPECT_EQ(w.controller->place(), 1);
    w.env.clock().advance(5);
    EXPECT_EQ(play("C"), 1) << "on again";
    EXPECT_EQ(w.controller->place(), 2);
    w.env.clock().advance(5);
    play("B");
    w.env.clock().advance(5);
    // The place is 1, at B, and D is not the C that follows. C is dropped and D takes its
    // position, at place 2.
    play("D");
    EXPECT_EQ(w.controller->history(), ids({"A", "B", "D"})) << "the forward path is forgotten";
    EXPECT_EQ(w.controller->place(), 2);

    // A skip's announced direction stands for 4 s.
    w.env.clock().advance(5);
    // E is new and would flip by 1, but the announcement is 2 s old and wins with -1. The one for
    // F is 5 s old when F comes, so it has lapsed and F flips by 1.
    w.covers.expected = CoverFlip::Expectation{-1, w.env.clock().now()};
    w.env.clock().advance(2);
    EXPECT_EQ(play("E"), -1);
    w.covers.expected = CoverFlip::Expectation{-1, w.env.clock().now()};
    w.env.clock().advance(5);
    EXPECT_EQ(play("F"), 1);

    // The history is A, B, D, E, F before the loop, and 60 more make 65. The list holds at most
    // 51, so the oldest 14 go: the five letters and 0 to 8. That leaves 9 to 59, with the place on
    // the last index, 50.
    for (int i = 0; i < 60; ++i) play(QString::number(i));
    EXPECT_EQ(w.controller->history().size(), 51);
    EXPECT_EQ(w.controller->history().first(), "spotify:track:9");
    EXPECT_EQ(w.controller->place(), 50);
}

TEST(MediaController, FirstTrackAfterTheLaunchSnapshotStartsTheHistoryWithIt) {
    World w;
    w.ready(w.spotify(), {song("spotify:track:x", "X"), song("spotify:track:y", "Y")});
    w.start();
    // The track changes in the player itself, with no command from the program. X came from the
    // snapshot and had no notice, yet it must head the history, or there would be no entry to step
    // back to.
    w.spotify().next();
    w.env.clock().runPending();
    EXPECT_EQ(w.controller->history(), (QStringList{"spotify:track:x", "spotify:track:y"}));
    EXPECT_EQ(w.controller->place(), 1);
}

TEST(MediaController, OneStartCheckAtATime) {
    // Counts the id reads caused by one or two new tracks. The reads of the launch snapshot are
    // taken off through `before`.
    const auto snapshotsFor = [](int notices) {
        World w;
        w.ready(w.spotify(), {song("spotify:track:a", "A"), song("spotify:track:b", "B")}, true);
        w.start();
        const int before = w.reads(w.spotify(), Member::id);
        // postRaw() instead of post(), which would let the first check finish before the second
        // notice arrived.
        w.spotify().postRaw(World::spotifyNotice("spotify:track:c", "Playing", "C"));
        if (notices > 1) w.spotify().postRaw(World::spotifyNotice("spotify:track:d", "Playing", "D"));
        w.env.clock().runPending();
        EXPECT_FALSE(w.controller->isCheckingStart());
        return w.reads(w.spotify(), Member::id) - before;
    };
    const int one = snapshotsFor(1);
    // Without this, two counts of 0 would pass as equal although no check had run.
    EXPECT_GT(one, 0);
    EXPECT_EQ(snapshotsFor(2), one) << "the second new track came while the check ran";
}

TEST(MediaController, TheStartCheckReportsHowFarTheAnnouncedStartWasOff) {
    World w;
    w.ready(w.spotify(), {song("spotify:track:a", "A")});
    w.spotify().seek(1.3);
    // The 0.4 s read is judged at its middle, 0.2 s in. By then the announced start of 0 has
    // become 0.2 and the real 1.3 has become 1.5, so the log says out by 0.2 - 1.5 = -1.3. The
    // track is then shown at 1.5.
    w.spotify().setLatency(Member::playerPosition, 0.4);
    w.launch(w.music());  // keeps the launch snapshot from publishing first
    w.player.sawPlaying(Player::music);
    w.start();
    w.post(w.spotify(), World::spotifyNotice("spotify:track:a", "Playing", "A", 0));
    EXPECT_EQ(w.log("^media: (Spotify started|position)"),
              (QStringList{"media: Spotify started at 0.2s, really 1.5s (out by -1.3s)",
                           "media: position off by 1.3s — resynced"}));
    EXPECT_DOUBLE_EQ(w.shown()->position, 1.5);
}

TEST(MediaController, QuittingPlayersClearOnlyWhenNothingRuns) {
    World w;
    w.launch(w.spotify());
    w.start();
    w.post(w.spotify(), World::spotifyNotice("spotify:track:a", "Playing"));
    // Chrome's tab is never shown here, as no pass runs. That the browser is running is enough to
    // keep Spotify's track up after Spotify quits.
    w.openChrome(true);
    w.env.host().runningApplications().terminate(w.spotify().bundleID());
    w.env.clock().runPending();
    EXPECT_TRUE(w.shown()) << "a browser still runs";
    w.env.host().runningApplications().terminate(TestMedia::kChrome);
    w.env.clock().runPending();
    EXPECT_FALSE(w.shown()) << "a browser quitting counts too";
    EXPECT_EQ(w.log("^media: cleared").size(), 1);
}

TEST(MediaController, TheLoopAsksNothingWhileNoPlayerRuns) {
    World w;
    w.start();
    // A track with no running player behind it shows whether an idle pass asks about it or takes
    // it down.
    NowPlaying stale;
    stale.trackID = "spotify:track:a";
    w.model.setNowPlaying(stale);
    // One pass goes by before counting, so work left over from the start is not taken for the
    // loop's.
    w.pass();
    const quint64 tasks = w.env.clock().backgroundTasks();
    for (int i = 0; i < 5; ++i) w.pass();
    EXPECT_EQ(w.env.clock().backgroundTasks(), tasks) << "a pass with no player wakes no other thread";
    EXPECT_TRUE(w.env.host().appleEvents().queries().isEmpty());
    EXPECT_TRUE(w.spotify().calls().isEmpty());
    EXPECT_EQ(w.shown(), stale) << "the loop never clears";
    EXPECT_EQ(w.env.clock().scheduledCount(), 1) << "one timer only";
}

TEST(MediaController, TheLoopRaisesNoPromptForAPermissionNeverGranted) {
    World w;
    w.launch(w.spotify());
    w.answer(w.spotify(), AppleEvents::kConsentRequired, AppleEvents::kGranted);
    w.spotify().setQueue({song("spotify:track:a")}, 0, 0, true, false);
    w.start();
    // The periodic pass keeps to the same rule as the launch snapshot: while consent is still
    // required, it sends the player nothing, however often it runs.
    for (int i = 0; i < 3; ++i) w.pass();
    EXPECT_TRUE(w.env.host().appleEvents().prompts().isEmpty());
    EXPECT_TRUE(w.spotify().calls().isEmpty());
    EXPECT_FALSE(w.shown());
}

TEST(MediaController, TheLoopCorrectsDrift) {
    // The track is shown at 10 and the pass comes 2 s later, so the program expects 12 while the
    // player is at 12 plus `behind`. An offset of 0.3 is tolerated, 0.5 is corrected without a
    // word, and 1.5 is corrected and logged.
    const struct {
        const char* name;
        double behind;
        bool scrubbing;
        double shownAfter;  // the position shown at the pass's anchor
        const char* line;
    } cases[] = {
        {"0.3 s: left", 0.3, false, 12, nullptr},
        {"0.5 s: resynced quietly", 0.5, false, 12.5, nullptr},
        {"1.5 s: resynced and logged", 1.5, false, 13.5, "media: position off by 1.5s — resynced"},
        {"while scrubbing: left", 1.5, true, 12, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.ready(w.spotify(), {song("spotify:track:a", "A")});
        w.spotify().seek(10);
        w.start();
        EXPECT_DOUBLE_EQ(w.shown()->position, 10);
        w.spotify().seek(10 + c.behind);
        // A scrub under way holds the correction off, or the pass would pull the bar away from
        // where the user is dragging it.
        if (c.scrubbing) w.model.setScrubbing(0.5);
        w.pass();
        // Compares the position carried on from its anchor to now, because a resync changes both
        // the stored position and the anchor.
        EXPECT_NEAR(w.shown()->livePosition(w.env.clock().now()), c.shownAfter, 1e-6);
        EXPECT_EQ(w.log("^media: position"), c.line ? QStringList{c.line} : QStringList{});
    }
}

TEST(MediaController, APlayerStuckAtOnePositionIsLoggedOncePerEpisode) {
    World w;
    w.ready(w.spotify(), {song("spotify:track:a", "A")});
    w.spotify().seek(10);
    w.start();
    // It says it plays, yet each pass finds it back at `at`.
    const auto stuckPass = [&w](double at) {
        // The player is put back 0.01 s before the pass reads it, so the reading is 10.01. The
        // shown position has meanwhile run from 10 to 12, which is off by 1.99 and logged as 2.0.
        // Later passes find the same gap and correct it silently.
        w.env.clock().advance(MediaController::kPeriod - 0.01);
        w.spotify().seek(at);
        w.env.clock().advance(0.01);
    };
    for (int i = 0; i < 5; ++i) {
        stuckPass(10);
        EXPECT_NEAR(w.shown()->livePosition(w.env.clock().now()), 10.01, 1e-6) << "resynced at every pass";
    }
    EXPECT_EQ(w.log("^media: position"), QStringList{"media: position off by 2.0s — resynced"});

    // Both sides go from 10.01 to 12.01, so this pass finds no drift, and the next one found may
    // be logged again.
    w.pass();  // it moves again: the episode ends
    EXPECT_EQ(w.log("^media: position").size(), 1);
    // The first of these passes finds 30.01 where 14.01 is shown and logs it. The other two find
    // the player put back again, which belongs to the same episode, so the total is 2.
    for (int i = 0; i < 3; ++i) stuckPass(30);
    EXPECT_EQ(w.log("^media: position").size(), 2) << "the next episode is told once too";
}

TEST(MediaController, AForgedPositionIsLoggedInAShortForm) {
    World w;
    w.ready(w.spotify(), {song("spotify:track:a", "A")});
    w.spotify().seek(1.5);
    w.launch(w.music());  // keeps the launch snapshot from publishing first
    w.player.sawPlaying(Player::music);
    w.start();
    // No duration to hold the position in.
    QVariantMap notice = World::spotifyNotice("spotify:track:a", "Playing", "A", 1e308);
    notice.remove("Duration");
    w.post(w.spotify(), notice);
    EXPECT_EQ(w.log("^media: (Spotify started|position)"),
              (QStringList{"media: Spotify started at 1e+308s, really 1.5s (out by 1e+308s)",
                           "media: position off by 1e+308s — resynced"}));
}

TEST(MediaController, TheLoopPublishesAnotherTrackOrPlayState) {
    World w;
    w.ready(w.spotify(), {song("spotify:track:a", "A"), song("spotify:track:b", "B")});
    w.start();
    // The player changes without a notice reaching the controller, so the pass alone can find out.
    w.spotify().setQueue({song("spotify:track:a", "A"), song("spotify:track:b", "B")}, 1, 0, true, false);
    w.pass();
    EXPECT_EQ(w.shown()->title, "B");
    EXPECT_EQ(w.log("^media: corrected"), QStringList{"media: corrected drift — showing A, Spotify has B"});
    EXPECT_EQ(w.calls.lyrics.last(), "load B") << "the new-track steps ran";
    // Same track, but paused: a wrong play state counts as drift too. The log therefore names B on
    // both sides and then reports the pause.
    w.spotify().setQueue({song("spotify:track:a", "A"), song("spotify:track:b", "B")}, 1, 3, false, false);
    w.pass();
    EXPECT_FALSE(w.shown()->isPlaying);
    EXPECT_EQ(w.log("^media: ").mid(w.log("^media: ").size() - 2),
              (QStringList{"media: corrected drift — showing B, Spotify has B", "media: paused Band — B"}));
}

TEST(MediaController, AWholeSecondBrowserPositionIsNoDriftWithinASecondMore) {
    // The first pass shows 12 and the second expects 14, while the browser, set to 12 minus
    // `behind`, has reached 14 minus `behind`. At 1.0 it reads 13, a whole second, which may trail
    // the true position by up to a second, so it is left. At 0.9 it reads 13.1 and gets no such
    // allowance. At 2.0 it reads 12, whole again, but is too far off to be excused.
    const struct {
        const char* name;
        double behind;  // the browser's position is then 13 minus this
        double shownAfter;
        const char* line;
    } cases[] = {
        {"1.0 s, whole: left", 1.0, 14, nullptr},
        {"0.9 s, not whole: resynced quietly", 0.9, 13.1, nullptr},
        {"1.2 s, not whole: resynced and logged", 1.2, 12.8, "media: position off by 1.2s — resynced"},
        {"2.0 s, whole: resynced and logged", 2.0, 12, "media: position off by 2.0s — resynced"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.start();
        SimBrowser& chrome = w.openChrome(true, 10);
        w.pass();
        ASSERT_EQ(w.shown()->player, Player::browser);
        // A copy of the tab, so the new position counts only after setTab().
        SimBrowser::Tab tab = chrome.windows()[0][0];
        tab.media = SimBrowser::Media{false, 12 - c.behind, 200.0, 0.5};
        chrome.setTab(0, 0, tab);
        w.pass();
        EXPECT_NEAR(w.shown()->livePosition(w.env.clock().now()), c.shownAfter, 1e-6);
        EXPECT_EQ(w.log("^media: position"), c.line ? QStringList{c.line} : QStringList{});
    }
}

// The program paces the loop with its watchdog's answered pings: from the
// first pace() on, a pass runs at each one, never two at once, and the
// controller's own timer stays off.
TEST(MediaController, APacedLoopRunsAPassAtEachPaceOnly) {
    World w;
    w.ready(w.spotify(), {song("spotify:track:a", "A"), song("spotify:track:b", "B")});
    auto& controller = w.start();
    EXPECT_FALSE(controller.isPaced());
    const int timers = w.env.clock().scheduledCount();
    // The background tasks of a single pass serve as the unit below, so the test does not depend
    // on how many a pass needs.
    quint64 before = w.env.clock().backgroundTasks();
    controller.pace();
    w.env.clock().runPending();
    const quint64 onePass = w.env.clock().backgroundTasks() - before;
    ASSERT_GT(onePass, 0u);
    EXPECT_TRUE(controller.isPaced());
    EXPECT_EQ(w.env.clock().scheduledCount(), timers - 1) << "its own timer is off";

    before = w.env.clock().backgroundTasks();
    controller.pace();
    controller.pace();  // while the first pass is in flight: nothing more
    w.env.clock().runPending();
    // The same number as for one pass: the second pace() is dropped, not kept for later.
    EXPECT_EQ(w.env.clock().backgroundTasks() - before, onePass);

    // B is put on without a notice. Three periods then go by with A still shown, because the timer
    // is off, and the next pace() brings B up.
    w.spotify().setQueue({song("spotify:track:a", "A"), song("spotify:track:b", "B")}, 1, 0, true, false);
    before = w.env.clock().backgroundTasks();
    for (int i = 0; i < 3; ++i) w.pass();
    EXPECT_EQ(w.shown()->title, "A") << "no pass without a pace";
    EXPECT_EQ(w.env.clock().backgroundTasks(), before);
    controller.pace();
    w.env.clock().runPending();
    EXPECT_EQ(w.shown()->title, "B");
}

TEST(MediaController, APlayingBrowserTakesOverOnlyFromAPausedPlayer) {
    for (const bool spotifyPlays : {false, true}) {
        SCOPED_TRACE(spotifyPlays ? "Spotify playing" : "Spotify paused");
        World w;
        w.ready(w.spotify(), {song("spotify:track:a", "A")}, spotifyPlays);
        w.start();
        w.openChrome(true);
        w.pass();
        if (spotifyPlays) {
            EXPECT_EQ(w.shown()->player, Player::spotify);
            // Browsers are read through AppleScript, so an empty list means that Chrome was not
            // even looked at while Spotify plays.
            EXPECT_TRUE(w.env.host().appleScript().scripts().isEmpty()) << "no probe";
        } else {
            // The followed player changes along with the track, so the next command goes to the
            // browser as well.
            EXPECT_EQ(w.player.current(), Player::browser);
            EXPECT_EQ(w.shown()->player, Player::browser);
            EXPECT_EQ(w.shown()->title, "Clip");
            EXPECT_EQ(w.log("^media: following").last(), "media: following Chrome");
        }
    }
}

// Firefox's tab paused all along, Chromium's playing and shown: the island's
// pause leaves Chromium's track shown, paused at once, and the next Play
// resumes Chromium, not Firefox.
TEST(MediaController, PausingTheShownBrowserKeepsItShownAndPlayResumesIt) {
    World w;
    w.start();
    SimBrowser& firefox =
        w.openBrowser("org.mozilla.firefox", "https://www.youtube.com/watch?v=fox1", "Fox - Waiting - YouTube", false);
    SimBrowser& chromium = w.openBrowser("org.chromium.Chromium", "https://soundcloud.com/band/tide", "Tide", true);
    // The pass finds the one playing tab, Tide, and makes Chromium the followed browser, although
    // Firefox was opened first.
    w.pass();
    ASSERT_TRUE(w.shown());
    ASSERT_EQ(w.shown()->title, "Tide");
    // Reads the page's own state, to tell a command that reached the tab from one that changed
    // only what is shown.
    const auto paused = [](SimBrowser& browser) { return browser.windows()[0][0].media->paused; };

    w.player.send(ActivePlayer::Transport::playPause);
    w.env.clock().runPending();
    EXPECT_TRUE(paused(chromium));
    EXPECT_EQ(w.shown()->title, "Tide");
    EXPECT_FALSE(w.shown()->isPlaying) << "the pause shows at once";
    // Both tabs are paused now, so neither stands out by playing. The choice has to stay with the
    // browser followed last, at every pass.
    for (int i = 0; i < 3; ++i) w.pass();
    EXPECT_EQ(w.shown()->title, "Tide") << "Firefox's paused tab does not take over";
    EXPECT_EQ(w.browsers.current().name, "Chromium");

    w.player.send(ActivePlayer::Transport::playPause);
    w.env.clock().runPending();
    EXPECT_FALSE(paused(chromium));
    // Play must go to the followed browser alone; Firefox's tab would start if the command went to
    // the first paused one.
    EXPECT_TRUE(paused(firefox));
    EXPECT_TRUE(w.shown()->isPlaying);
    EXPECT_EQ(w.shown()->title, "Tide");
    EXPECT_TRUE(w.log("^media: (corrected|position)").isEmpty()) << "the user's doing is no drift";
}

// A restart or a seek from the island shows its position at once, without
// a word of drift, and a reading taken before the command reached the player
// does not undo it.
TEST(MediaController, ARestartOrASeekFromTheIslandShowsItsPositionAtOnce) {
    const struct {
        const char* name;
        std::optional<double> seekTo;  // none: Previous
        double shownAfter;
    } cases[] = {
        {"previous past 3 s restarts", std::nullopt, 0},
        {"a seek", 150, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        auto& controller = w.start();
        // The pass finds the tab at about 22 s, well past the 3 s limit, so Previous restarts the
        // track instead of clicking the page's button.
        w.openChrome(true, 20);
        w.pass();
        ASSERT_TRUE(w.shown());
        // A pass is under way when the command leaves: its reading comes first.
        controller.pace();
        if (c.seekTo) {
            w.player.sendSeek(*c.seekTo);
            // As the card's scrubber does: the bar jumps at once.
            auto track = w.model.nowPlaying();
            track->position = *c.seekTo;
            track->anchoredAt = w.env.clock().now();
            w.model.setNowPlaying(track);
        } else {
            w.player.send(ActivePlayer::Transport::previous);
        }
        w.env.clock().runPending();
        // The reading under way belongs to the time before the command, at about 22 s. Taken as it
        // is, it would replace the 0 or 150 shown here.
        EXPECT_NEAR(w.shown()->livePosition(w.env.clock().now()), c.shownAfter, 1e-6);
        // A pass started after the command reads the new position. One second on, the track must
        // stand at 1 or 151: it runs on from the command's value and the reading agrees, so no
        // drift is logged.
        controller.pace();
        w.env.clock().advance(1);
        EXPECT_NEAR(w.shown()->livePosition(w.env.clock().now()), c.shownAfter + 1, 1e-6);
        EXPECT_TRUE(w.log("^media: (corrected|position)").isEmpty()) << w.log("^media: ").join('\n').toStdString();
    }
}

TEST(MediaController, AClosedTabClearsItsTrackAfterThreeEmptyPasses) {
    World w;
    w.start();
    w.openChrome(true);
    w.pass();
    ASSERT_TRUE(w.shown());
    w.chrome().closeTab(0, 0);
    // Two passes without the tab leave the track up, so a tab that is gone only for a moment does
    // not make it vanish. The third in a row clears it.
    w.pass();
    w.pass();
    EXPECT_TRUE(w.shown());
    w.pass();
    EXPECT_FALSE(w.shown());
    EXPECT_EQ(w.log("^media: cleared").size(), 1);
}

TEST(MediaController, TheNetworkReturningLoadsMissingLyrics) {
    World w;
    w.start();
    // With no track shown there is nothing to load again, so the return is only logged.
    w.calls.networkBack();
    EXPECT_EQ(w.log("^network: "), QStringList{"network: back, nothing playing to refetch for"});
    NowPlaying shown;
    shown.trackID = "spotify:track:a";
    shown.title = "A";
    // This track has neither lyrics nor a cover, as the log line says, so one load and one refetch
    // are expected when the network returns.
    w.model.setNowPlaying(shown);
    w.calls.networkBack();
    EXPECT_EQ(w.log("^network: ").last(), "network: refetching for A — lyrics missing, artwork URL none");
    EXPECT_EQ(w.calls.lyrics, QStringList{"load A"});
    EXPECT_EQ(w.calls.artwork, QStringList{"refetch spotify:track:a"});
}
