/*
 * Runs SpotifySource against a simulated Spotify and a test host, and checks snapshots, artwork
 * addresses, modes and seeking. A test first sets the player's tracks, state and permission
 * through World, then calls the source inside background, and afterwards inspects the result. Log
 * lines, permission prompts and the calls the player received are checked as well, because a query
 * must not have side effects the user would notice.
 */
#include "media/sources/SpotifySource.h"

#include "platform/players/PlayerScripting.h"
#include "support/TestPlayers.h"

#include <gtest/gtest.h>

namespace {

using Member = SimPlayer::Member;

// The snapshot test repeats these values in its expected results, so a change here has to be made
// there too.
SimTrack song(const QString& id = "spotify:track:1") {
    SimTrack t;
    t.id = id;
    t.title = "Song";
    t.artist = "Band";
    t.album = "Debut";
    t.duration = 215;
    t.artworkURL = "https://i.scdn.co/image/ab67";
    return t;
}

struct World : TestPlayers {
    // Base classes are constructed before members, so scripting(), env and permission() already
    // exist when the source is built from them.
    SpotifySource source{scripting(), env.clock(), permission()};
};

}  // namespace

TEST(SpotifySource, NothingAnswersWhileSpotifyIsNotRunning) {
    World w;
    // Permission is granted and a song is queued, which leaves the player not running as the
    // reason for the empty answers.
    w.answer(w.spotify(), AppleEvents::kGranted);
    w.spotify().setQueue({song()}, 0, 0, true, false);
    EXPECT_EQ(w.background([&] { return w.source.snapshot(); }), std::nullopt);
    EXPECT_EQ(w.background([&] { return w.source.artworkURL("spotify:track:1"); }), std::nullopt);
    EXPECT_EQ(w.background([&] { return w.source.modes(); }), std::nullopt);
    // Asking must not start Spotify as a side effect, nor send it a single call.
    EXPECT_TRUE(w.env.host().workspace().launched().isEmpty());
    EXPECT_TRUE(w.spotify().calls().isEmpty());
}

TEST(SpotifySource, SnapshotReadsTheCurrentTrack) {
    const struct {
        const char* name;
        // Runs after ready has put the song in place, so a row changes just what its name says.
        // The first row only seeks and still expects isPlaying to be true.
        std::function<void(SimPlayer&)> setUp;
        std::optional<NowPlaying> expected;  // anchoredAt aside
    } cases[] = {
        {"a playing track, duration in milliseconds", [](SimPlayer& p) { p.seek(12.5); },
         [] {
             NowPlaying n;
             n.trackID = "spotify:track:1";
             n.title = "Song";
             n.artist = "Band";
             n.album = "Debut";
             n.duration = 215;
             n.isPlaying = true;
             n.position = 12.5;
             n.player = Player::spotify;
             return n;
         }()},
        {"no track", [](SimPlayer& p) { p.stop(); }, std::nullopt},
        {"a track without an identifier", [](SimPlayer& p) { p.setAnswers(Member::id, false); }, std::nullopt},
        {"nothing but the identifier answers",
         [](SimPlayer& p) {
             // With these six silent the snapshot still exists and keeps its default fields. The
             // row above differs: without an identifier there is no snapshot at all.
             for (auto m : {Member::duration, Member::name, Member::artist, Member::album, Member::playerState,
                            Member::playerPosition})
                 p.setAnswers(m, false);
         },
         [] {
             NowPlaying n;
             n.trackID = "spotify:track:1";
             n.player = Player::spotify;
             return n;
         }()},
        {"paused", [](SimPlayer& p) { p.pause(); },
         [] {
             NowPlaying n;
             n.trackID = "spotify:track:1";
             n.title = "Song";
             n.artist = "Band";
             n.album = "Debut";
             n.duration = 215;
             n.player = Player::spotify;
             return n;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.ready(w.spotify(), {song()});
        c.setUp(w.spotify());
        auto snapshot = w.background([&] { return w.source.snapshot(); });
        // A mismatch ends the test here. Past the continue below both optionals hold a value, so
        // the expected one can be dereferenced.
        ASSERT_EQ(snapshot.has_value(), c.expected.has_value());
        if (!snapshot) continue;
        EXPECT_EQ(snapshot->anchoredAt, w.env.clock().now());
        auto expected = *c.expected;
        // The anchor was checked on its own just above; copying it lets one comparison cover the
        // remaining fields.
        expected.anchoredAt = snapshot->anchoredAt;
        EXPECT_EQ(*snapshot, expected);
        EXPECT_TRUE(w.env.logMessages().isEmpty());
    }
}

TEST(SpotifySource, ASlowPositionIsLoggedAndAnchoredHalfWay) {
    World w;
    w.ready(w.spotify(), {song()});
    w.spotify().seek(30);
    w.spotify().setLatency(Member::playerPosition, 0.8);
    // Taken before the call, because the simulated latency moves the clock while the snapshot is
    // being read.
    const QDateTime sent = w.env.clock().now();
    const auto snapshot = w.background([&] { return w.source.snapshot(); });
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(w.env.logMessages(), QStringList{"media: Spotify took 0.80s to report its position"});
    EXPECT_EQ(snapshot->anchoredAt, sent.addMSecs(400));
    // The position the player had at that anchor: the live position stays true.
    EXPECT_DOUBLE_EQ(snapshot->position, 30.4);
    // Worked through: the question goes out at position 30 and takes 0.8 s. The anchor lies 0.4 s
    // in, at 30.4, and the remaining 0.4 s brings the live position to 30.8, where the player
    // stands by then. Anchoring at the send or the arrival time would leave the display 0.4 s off.
    EXPECT_DOUBLE_EQ(snapshot->livePosition(w.env.clock().now()), w.spotify().position());

    // The log keeps the earlier line, so an unchanged count of 1 shows that this faster answer
    // added nothing.
    w.spotify().setLatency(Member::playerPosition, 0.4);
    w.background([&] { return w.source.snapshot(); });
    EXPECT_EQ(w.env.logMessages().size(), 1);  // 0.4 s is not slow
}

TEST(SpotifySource, ArtworkAddressOnlyForTheCurrentTrackWithPermission) {
    const struct {
        const char* name;
        qint32 permission;
        QString asked;
        QString address;
        // Empty covers several different reasons: the caller asks about track 2 while track 1 is
        // current, the address is missing or malformed, or permission is not granted. Callers
        // cannot tell them apart.
        std::optional<QUrl> expected;
    } cases[] = {
        {"the current track", AppleEvents::kGranted, "spotify:track:1", "https://i.scdn.co/image/ab67",
         QUrl("https://i.scdn.co/image/ab67")},
        {"another track", AppleEvents::kGranted, "spotify:track:2", "https://i.scdn.co/image/ab67", std::nullopt},
        {"an address that does not parse", AppleEvents::kGranted, "spotify:track:1", "http://[::1", std::nullopt},
        {"no address", AppleEvents::kGranted, "spotify:track:1", "", std::nullopt},
        {"denied", AppleEvents::kDenied, "spotify:track:1", "https://i.scdn.co/image/ab67", std::nullopt},
        {"undecided", AppleEvents::kConsentRequired, "spotify:track:1", "https://i.scdn.co/image/ab67", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        SimTrack t = song();
        t.artworkURL = c.address;
        w.ready(w.spotify(), {t});
        // Set after ready so that the row's permission is the one in force when the source asks.
        w.answer(w.spotify(), c.permission);
        EXPECT_EQ(w.background([&] { return w.source.artworkURL(c.asked); }), c.expected);
        // Even the undecided row must stay silent: a background lookup gives up rather than bring
        // up a consent prompt.
        EXPECT_TRUE(w.env.host().appleEvents().prompts().isEmpty());
    }
}

TEST(SpotifySource, ModesNeedPermissionAndNeverRepeatOne) {
    const struct {
        const char* name;
        qint32 permission;
        bool shuffle;
        bool repeat;
        bool answers;
        // Two kinds of nothing are kept apart. Without permission the result is empty, while a
        // permitted player that does not answer gives default modes with shuffle and repeat off.
        std::optional<PlayerModes::Modes> expected;
    } cases[] = {
        {"shuffling, repeating", AppleEvents::kGranted, true, true, true,
         PlayerModes::Modes{true, PlayerModes::RepeatMode::all, false, false, false}},
        {"neither", AppleEvents::kGranted, false, false, true, PlayerModes::Modes{}},
        {"not answered", AppleEvents::kGranted, true, true, false, PlayerModes::Modes{}},
        {"undecided", AppleEvents::kConsentRequired, true, true, true, std::nullopt},
        {"denied", AppleEvents::kDenied, true, true, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.ready(w.spotify(), {song()});
        w.answer(w.spotify(), c.permission);
        w.spotify().setShuffle(c.shuffle);
        // The simulated player is switched between two repeat settings here, and the on setting
        // has to come back as RepeatMode::all.
        w.spotify().setRepeat(c.repeat ? PlayerScripting::kRepeatAll : PlayerScripting::kRepeatOff);
        w.spotify().setAnswers(Member::shuffling, c.answers);
        w.spotify().setAnswers(Member::repeating, c.answers);
        EXPECT_EQ(w.background([&] { return w.source.modes(); }), c.expected);
        EXPECT_TRUE(w.env.host().appleEvents().prompts().isEmpty());
    }
}

TEST(SpotifySource, SeekClampsAtZeroAndLogs) {
    const struct {
        // The log line carries the position asked for and the player gets the clamped one: -3 is
        // logged as -3.0s but sent as 0. Rounding affects the log alone, so 12.34 is logged as
        // 12.3s and sent in full.
        double asked;
        double position;
        const char* line;
    } cases[] = {
        {-3, 0, "media: seek to -3.0s"}, {0, 0, "media: seek to 0.0s"}, {12.34, 12.34, "media: seek to 12.3s"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        World w;
        w.ready(w.spotify(), {song()}, false);
        // Starts away from the targets, so a seek to 0 that did nothing would be caught. Moving
        // the simulated player directly does not count as a write, as the single entry expected
        // below shows.
        w.spotify().seek(100);
        w.background([&] { w.source.seek(c.asked); });
        EXPECT_DOUBLE_EQ(w.spotify().position(), c.position);
        EXPECT_EQ(w.env.logMessages(), QStringList{c.line});
        EXPECT_EQ(w.spotify().writes(), QStringList{"setPlayerPosition " + QString::number(c.position)});
    }
    // Not running: only the line.
    World w;
    // This World was not made ready, so the request is logged but no call reaches the player.
    w.background([&] { w.source.seek(5); });
    EXPECT_EQ(w.env.logMessages(), QStringList{"media: seek to 5.0s"});
    EXPECT_TRUE(w.spotify().calls().isEmpty());
}
