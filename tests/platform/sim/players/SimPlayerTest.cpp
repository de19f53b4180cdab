/*
 * Drives simulated players from two sides: directly through SimPlayer, and through the scripting
 * interface, which needs a running app and a granted Apple events permission. Playback changes are
 * posted as distributed notifications, which World's observers collect and delivered() hands out
 * after running the queued deliveries. Positions are worked out from the virtual clock. Scripting
 * calls are recorded with their member, whether they were answered and whether they came from a
 * background task, so tests can check what was asked as well as what changed.
 */
#include "platform/DistributedNotifications.h"
#include "platform/players/PlayerScripting.h"
#include "support/TestHost.h"

#include <QObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

using Member = SimPlayer::Member;
using UserInfo = DistributedNotifications::UserInfo;

// duration is in seconds, while notifications and scripting report milliseconds: 200 here is
// announced as 200'000.
SimTrack track(const QString& id, const QString& title, double duration = 100) {
    SimTrack t;
    t.id = id;
    t.title = title;
    t.artist = "Band";
    t.album = "Debut";
    t.duration = duration;
    return t;
}

struct World {
    TestHost env;
    QObject context;
    QList<UserInfo> spotifyPosts;
    QList<UserInfo> musicPosts;

    World() {
        auto& center = env.host().distributedNotifications();
        // The observers write through this and are tied to context, a member of the same World, so
        // they do not outlast it.
        center.observe("com.spotify.client.PlaybackStateChanged", &context,
                       [this](const UserInfo& info) { spotifyPosts.append(info); });
        center.observe("com.apple.Music.playerInfo", &context,
                       [this](const UserInfo& info) { musicPosts.append(info); });
    }
    SimPlayer& spotify() { return env.host().playerScripting().spotifyPlayer(); }
    SimPlayer& music() { return env.host().playerScripting().musicPlayer(); }
    void launch(const SimPlayer& p) { env.host().runningApplications().launch(p.bundleID()); }
    // status is the permission as it stands, and whenAsked is what the user answers to a prompt.
    // With nullopt the prompt is closed without an answer and the permission stays undecided.
    void answer(const SimPlayer& p, qint32 status, std::optional<qint32> whenAsked = std::nullopt) {
        env.host().appleEvents().setAnswer(p.bundleID(), status, 0, whenAsked);
    }
    // The notifications delivered so far (they arrive on the main thread).
    QList<UserInfo> delivered(QList<UserInfo>& posts) {
        // Deliveries wait in the clock's queue, so they must run before the list is read. The
        // exchange then empties the list, and the next call returns only newer posts.
        env.clock().runPending();
        return std::exchange(posts, {});
    }
};

// A post without user info, or without this key, gives an empty string.
QString state(const UserInfo& info) { return info ? info->value("Player State").toString() : QString(); }

}  // namespace

TEST(SimPlayer, GivesScriptingOnlyWhileRunningAndNeverLaunches) {
    World w;
    auto& scripting = w.env.host().playerScripting();
    EXPECT_EQ(scripting.spotify(), nullptr);
    EXPECT_EQ(scripting.music(), nullptr);
    w.launch(w.spotify());
    EXPECT_NE(scripting.spotify(), nullptr);
    EXPECT_EQ(scripting.music(), nullptr);
    w.env.host().runningApplications().terminate(w.spotify().bundleID());
    EXPECT_EQ(scripting.spotify(), nullptr);
    // Opening the app through runningApplications() is not listed here, so the list stays empty
    // unless asking for scripting launched something.
    EXPECT_TRUE(w.env.host().workspace().launched().isEmpty());
    EXPECT_TRUE(w.spotify().calls().isEmpty());
}

TEST(SimPlayer, PositionFollowsTheClockWithoutATimerAndStopsAtTheEnd) {
    World w;
    SimPlayer& p = w.spotify();
    p.setQueue({track("spotify:track:a", "A", 100)}, 0, 10, true);
    w.env.clock().advance(5);
    EXPECT_DOUBLE_EQ(p.position(), 15);
    // Nothing is scheduled even while playing, so the position must be derived from elapsed time
    // when it is read.
    EXPECT_EQ(w.env.clock().scheduledCount(), 0);
    p.pause();
    w.env.clock().advance(5);
    EXPECT_DOUBLE_EQ(p.position(), 15);
    p.play();
    // From 15, another 500 seconds would reach 515; the position holds at the track's end, 100.
    w.env.clock().advance(500);
    EXPECT_DOUBLE_EQ(p.position(), 100);
    // Seeks are clamped to the track in both directions: 250 becomes 100 and -4 becomes 0.
    p.seek(250);
    EXPECT_DOUBLE_EQ(p.position(), 100);
    p.seek(-4);
    EXPECT_DOUBLE_EQ(p.position(), 0);
}

TEST(SimPlayer, TransportMovesThroughTheQueueAndAnnouncesEachChange) {
    World w;
    SimPlayer& p = w.spotify();
    p.setQueue({track("spotify:track:a", "A", 200), track("spotify:track:b", "B", 180)}, 0, 0, true);
    // setQueue() itself announces the track, so this both checks that post and clears it before
    // the steps begin.
    auto posts = w.delivered(w.spotifyPosts);
    ASSERT_EQ(posts.size(), 1);
    const QVariantMap expected{{"Track ID", "spotify:track:a"},
                               {"Player State", "Playing"},
                               {"Name", "A"},
                               {"Artist", "Band"},
                               {"Album", "Debut"},
                               {"Duration", qint64(200'000)},
                               {"Playback Position", 0.0}};
    EXPECT_EQ(posts[0], expected);

    // Each step continues from the state the last one left. After next the player is on b; five
    // seconds in, previous only restarts b, and a second previous, now at the start, goes back to
    // a.
    const struct {
        const char* step;
        std::function<void()> act;
        const char* trackID;  // nullptr: no notification expected
        const char* state;
    } steps[] = {
        {"next", [&] { p.next(); }, "spotify:track:b", "Playing"},
        {"previous after 5 s restarts", [&] { w.env.clock().advance(5), p.previous(); }, "spotify:track:b", "Playing"},
        {"previous at the start goes back", [&] { p.previous(); }, "spotify:track:a", "Playing"},
        {"pause", [&] { p.pause(); }, "spotify:track:a", "Paused"},
        {"pause again", [&] { p.pause(); }, nullptr, nullptr},
        {"seek, volume and modes are silent",
         [&] {
             p.seek(30);
             p.setVolume(80);
             p.setShuffle(true);
             // The settings made here outlast the step; the volume of 80 is checked again after
             // the loop.
             p.setRepeat(PlayerScripting::kRepeatAll);
         },
         nullptr, nullptr},
        {"play", [&] { p.play(); }, "spotify:track:a", "Playing"},
        {"past the last track the queue starts again", [&] { p.next(), p.next(); }, "spotify:track:a", "Playing"},
        {"stop", [&] { p.stop(); }, "spotify:track:a", "Stopped"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        posts = w.delivered(w.spotifyPosts);
        if (!s.trackID) {
            EXPECT_TRUE(posts.isEmpty());
            continue;
        }
        ASSERT_FALSE(posts.isEmpty());
        // Only the last post counts, because a step may make several changes: two next() calls go
        // from a through b and back to a.
        EXPECT_EQ(posts.last()->value("Track ID").toString(), s.trackID);
        EXPECT_EQ(state(posts.last()), s.state);
    }
    // After stop there is no current track, although the stop notification still named the one
    // that had been playing.
    EXPECT_EQ(p.currentTrack(), std::nullopt);
    EXPECT_EQ(p.volume(), 80);

    // Music's own keys: its duration as "Total Time", no identifier.
    w.music().setQueue({track("", "Song", 61.5)}, 0, 0, false);
    posts = w.delivered(w.musicPosts);
    ASSERT_EQ(posts.size(), 1);
    // The whole map is compared, so an extra key would fail too. The empty id yields no "Track
    // ID", and 61.5 seconds become 61'500.
    const QVariantMap music{{"Player State", "Paused"},
                            {"Name", "Song"},
                            {"Artist", "Band"},
                            {"Album", "Debut"},
                            {"Total Time", qint64(61'500)}};
    EXPECT_EQ(posts[0], music);
    // With nothing queued there is no track to describe, so the state is the only key.
    w.music().setQueue({}, 0, 0, false);
    const QList<UserInfo> stopped{QVariantMap{{"Player State", "Stopped"}}};
    EXPECT_EQ(w.delivered(w.musicPosts), stopped);
}

TEST(SimPlayer, EveryCallNeedsTheAppleEventsAnswer) {
    // The denied case would grant if asked, which shows that a settled refusal raises no prompt. A
    // closed prompt settles nothing, so both calls ask and two prompts are recorded; an allowed or
    // refused prompt is remembered and appears once.
    const struct {
        const char* name;
        qint32 status;
        std::optional<qint32> whenAsked;
        bool answered;
        QStringList prompts;      // after two calls
        qint32 statusAfterwards;  // what a permission query then gives
    } cases[] = {
        {"granted", AppleEvents::kGranted, std::nullopt, true, {}, AppleEvents::kGranted},
        {"denied", AppleEvents::kDenied, AppleEvents::kGranted, false, {}, AppleEvents::kDenied},
        {"undecided, prompt closed",
         AppleEvents::kConsentRequired,
         std::nullopt,
         false,
         {"com.apple.Music", "com.apple.Music"},
         AppleEvents::kConsentRequired},
        {"undecided, then allowed",
         AppleEvents::kConsentRequired,
         AppleEvents::kGranted,
         true,
         {"com.apple.Music"},
         AppleEvents::kGranted},
        {"undecided, then refused",
         AppleEvents::kConsentRequired,
         AppleEvents::kDenied,
         false,
         {"com.apple.Music"},
         AppleEvents::kDenied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.launch(w.music());
        w.answer(w.music(), c.status, c.whenAsked);
        w.music().setQueue({track("", "Song")}, 0, 0, true, false);
        auto app = w.env.host().playerScripting().music();
        ASSERT_NE(app, nullptr);
        EXPECT_EQ(app->soundVolume().has_value(), c.answered);
        EXPECT_EQ(app->setSoundVolume(70), c.answered);
        EXPECT_EQ(w.env.host().appleEvents().prompts(), c.prompts);
        // Passing false queries without prompting, so the check does not alter the state it reads.
        EXPECT_EQ(w.env.host().appleEvents().permissionStatus("com.apple.Music", false), c.statusAfterwards);
        // 50 is the volume the player starts with; a refused setter must leave it alone.
        EXPECT_EQ(w.music().volume(), c.answered ? 70 : 50);
        const auto calls = w.music().calls();
        // Refused calls are recorded as well, so the count is two in every case, the read first
        // and the setter second.
        ASSERT_EQ(calls.size(), 2);
        EXPECT_EQ(calls[1].member, Member::setSoundVolume);
        EXPECT_EQ(calls[1].answered, c.answered);
    }
}

TEST(SimPlayer, APromptedPermissionQueryTakesTheUsersAnswer) {
    World w;
    auto& events = w.env.host().appleEvents();
    w.answer(w.spotify(), AppleEvents::kConsentRequired, AppleEvents::kGranted);
    // Without permission to prompt, the query reports that consent is still needed and shows
    // nothing, even though an answer is prepared. The player is not launched in this test; the
    // query does not depend on it running.
    EXPECT_EQ(events.permissionStatus("com.spotify.client", false), AppleEvents::kConsentRequired);
    EXPECT_TRUE(events.prompts().isEmpty());
    EXPECT_EQ(events.permissionStatus("com.spotify.client", true), AppleEvents::kGranted);
    // The first prompt's answer is kept, so this repeat is settled at once and the prompt list
    // still holds a single entry.
    EXPECT_EQ(events.permissionStatus("com.spotify.client", true), AppleEvents::kGranted);
    EXPECT_EQ(events.prompts(), QStringList{"com.spotify.client"});
}

TEST(SimPlayer, MembersCanBeSilentOrSlowAndCallsAreRecorded) {
    World w;
    SimPlayer& p = w.spotify();
    w.launch(p);
    w.answer(p, AppleEvents::kGranted);
    p.setQueue({track("spotify:track:a", "A", 100)}, 0, 10, true, false);
    auto app = w.env.host().playerScripting().spotify();

    // A slow answer is the position half-way through the wait.
    p.setLatency(Member::playerPosition, 0.8);
    const double before = w.env.clock().monotonic();
    std::optional<double> position;
    // Run as a background task so that the recorded call can be told from the later ones, which
    // the test makes directly. The call waits out its latency by moving the virtual clock.
    w.env.clock().inBackground([&] { position = app->playerPosition(); });
    w.env.clock().runPending();
    EXPECT_DOUBLE_EQ(w.env.clock().monotonic() - before, 0.8);
    ASSERT_TRUE(position);
    // Playback starts at 10 and the wait lasts 0.8, so half of it gives 10 + 0.4.
    EXPECT_NEAR(*position, 10.4, 1e-9);

    // A member set not to answer gives nullopt when read and false when set, while the other
    // members keep working.
    p.setAnswers(Member::id, false);
    p.setAnswers(Member::setSoundVolume, false);
    auto current = app->currentTrack();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->id(), std::nullopt);
    EXPECT_EQ(current->name(), "A");
    EXPECT_EQ(current->duration(), 100'000);
    EXPECT_EQ(current->artworkUrl(), std::nullopt);  // the track has no cover address
    EXPECT_FALSE(app->setSoundVolume(20));
    // The setter that went unanswered had no effect, so the volume is still the initial 50.
    EXPECT_EQ(app->soundVolume(), 50);
    EXPECT_TRUE(app->nextTrack());
    EXPECT_TRUE(app->playpause());
    // The player was still playing after nextTrack, so playpause toggled it to paused.
    EXPECT_EQ(app->playerState(), PlayerScripting::kPaused);
    EXPECT_TRUE(app->setRepeating(true));
    EXPECT_EQ(app->repeating(), true);
    EXPECT_TRUE(app->setPlayerPosition(300));
    EXPECT_DOUBLE_EQ(p.position(), 100);  // the next track wraps back to the first; capped at its end

    const auto calls = p.calls();
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_TRUE(calls[0].inBackground);
    for (qsizetype i = 1; i < calls.size(); ++i) EXPECT_FALSE(calls[i].inBackground);
    // Index 0 is the position read in the background and 1 is fetching the current track, which
    // leaves the id read at 2.
    EXPECT_EQ(calls[2].member, Member::id);
    EXPECT_FALSE(calls[2].answered);
    // Writes keep their order and arguments and leave out reads. The volume change is listed
    // although it was not answered, and the position is listed as asked, 300, not as the 100 it
    // was capped to.
    EXPECT_EQ(p.writes(), (QStringList{"setSoundVolume 20", "nextTrack", "playpause", "setRepeating true",
                                       "setPlayerPosition 300"}));
}

TEST(SimPlayer, MusicCommandsAndModes) {
    World w;
    SimPlayer& p = w.music();
    w.launch(p);
    w.answer(p, AppleEvents::kGranted);
    // The final false keeps setQueue() from announcing, so that the posts counted at the end come
    // from the commands alone.
    p.setQueue({track("", "One"), track("", "Two")}, 0, 0, false, false);
    auto app = w.env.host().playerScripting().music();
    EXPECT_EQ(app->songRepeat(), PlayerScripting::kRepeatOff);
    EXPECT_TRUE(app->setSongRepeat(PlayerScripting::kRepeatOne));
    EXPECT_EQ(app->songRepeat(), PlayerScripting::kRepeatOne);
    EXPECT_TRUE(app->setShuffleEnabled(true));
    EXPECT_EQ(app->shuffleEnabled(), true);
    auto current = app->currentTrack();
    EXPECT_EQ(current->favorited(), false);
    EXPECT_TRUE(current->setFavorited(true));
    EXPECT_TRUE(p.currentTrack()->favourite);
    EXPECT_TRUE(app->play());
    EXPECT_TRUE(app->nextTrack());
    EXPECT_EQ(current->name(), "Two");  // the current track follows the player
    // The mark belongs to the track: One was favoured, and Two keeps its own unset value.
    EXPECT_EQ(current->favorited(), false);
    EXPECT_EQ(p.writes(),
              (QStringList{"setSongRepeat kRp1", "setShuffleEnabled true", "setFavorited true", "play", "nextTrack"}));
    const auto posts = w.delivered(w.musicPosts);
    // Only play and nextTrack announce a change; the repeat, shuffle and favourite setters post
    // nothing.
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(posts[1]->value("Name"), "Two");
    EXPECT_EQ(state(posts[1]), "Playing");
}

TEST(DistributedNotifications, PostsFromAnyThreadReachObserversOnTheMainThread) {
    TestHost env;
    DistributedNotifications& center = env.host().distributedNotifications();
    QList<UserInfo> seen;
    // Held by pointer so that it can be destroyed between a post and its delivery further down.
    auto context = std::make_unique<QObject>();
    center.observe("x", context.get(), [&](const UserInfo& info) {
        EXPECT_FALSE(env.clock().inBackgroundTask());
        seen.append(info);
    });
    std::thread poster([&] {
        center.post("x", QVariantMap{{"n", 1}});
        // Nobody observes this name, so it must not turn up among the deliveries.
        center.post("y", QVariantMap{{"n", 2}});
        center.post("x", std::nullopt);
    });
    // Joining first means all three posts have been made, so the empty list shows that none was
    // delivered directly.
    poster.join();
    EXPECT_TRUE(seen.isEmpty());  // queued, not called on the posting thread
    env.clock().runPending();
    // Posting order is kept, and missing user info arrives as nullopt, distinct from an empty map.
    EXPECT_EQ(seen, (QList<UserInfo>{QVariantMap{{"n", 1}}, std::nullopt}));

    center.post("x", QVariantMap{});
    context.reset();  // gone before delivery: not called
    env.clock().runPending();
    EXPECT_EQ(seen.size(), 2);
}

// A scenario plays for as long as it likes: the reads of its passes are kept
// only so far, while every command and setter stays for the state line.
TEST(SimPlayer, ALongRunKeepsItsLastReadsAndEveryWrite) {
    World w;
    w.launch(w.music());
    w.answer(w.music(), AppleEvents::kGranted);
    w.music().setQueue({track("", "Song")}, 0, 0, true, false);
    auto app = w.env.host().playerScripting().music();
    ASSERT_NE(app, nullptr);
    // Three times the limit is more than the record may hold, so reads must have been dropped by
    // the end.
    const int rounds = int(3 * SimPlayer::kReadsKept);
    for (int i = 0; i < rounds; ++i) {
        app->soundVolume();
        // Writes fall on rounds 0, 1000, 2000 and so on. Their number equals rounds / 1000 only
        // while rounds is a multiple of 1000, which matters if kReadsKept changes.
        if (i % 1000 == 0) app->setSoundVolume(i % 100);
    }
    const auto calls = w.music().calls();
    const auto reads = std::count_if(calls.begin(), calls.end(),
                                     [](const SimPlayer::Call& call) { return call.member == Member::soundVolume; });
    // The record may hold between one and two times the limit, so old reads need not be dropped at
    // every call.
    EXPECT_GE(reads, SimPlayer::kReadsKept);
    EXPECT_LE(reads, 2 * SimPlayer::kReadsKept);
    EXPECT_EQ(calls.back().member, Member::soundVolume) << "the newest stay";
    EXPECT_EQ(w.music().writes().size(), rounds / 1000) << "no write is let go";
    // A write's text is the member name followed by its value, so only the beginning is compared.
    EXPECT_TRUE(w.music().writes().front().startsWith(SimPlayer::memberName(Member::setSoundVolume)))
        << "the oldest write stays";
}
