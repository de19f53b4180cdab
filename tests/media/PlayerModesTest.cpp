/*
 * Drives the shuffle, repeat and favourite switches against simulated Music and Spotify players
 * and checks both what is shown and what is sent. A typical test makes a player ready, flips a
 * mode, runs the pending work and then advances the simulated clock to the read-back. The flip
 * shows at once, and the player's own state replaces it when it is read again. Spotify favourites
 * go by way of the likes service and HTTP instead, so those tests also log in, set routes on the
 * loopback server and set the current track ID by hand.
 */
#include "media/PlayerModes.h"

#include "base/SettingsKeys.h"
#include "media/SpotifyLikes.h"
#include "platform/players/PlayerScripting.h"
#include "platform/scenario/LoopbackHttpServer.h"
#include "support/TestMedia.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

using Modes = PlayerModes::Modes;
using Repeat = PlayerModes::RepeatMode;

// Two different tracks, so that an answer meant for one can be told from the state of the other.
const QString kFirst = QStringLiteral("spotify:track:4uLU6hMCjMI75M1A2tKUQC");
const QString kSecond = QStringLiteral("spotify:track:6rqhFgbbKwnb9MLmUQDhG6");

// The simulated players with the modes on them; Spotify's web services on a
// loopback server, reached through the endpoint settings.
struct World : TestMedia {
    // The endpoint settings must lead to the server before a test logs in or looks a like up. Both
    // addresses are the same, so accounts and library routes are told apart by path alone.
    // Counting the signal lets a test prove silence by comparing the count before and after.
    World() {
        EXPECT_TRUE(server.listen());
        Settings::spotifyAccountsBaseURL.write(env.defaults(), server.baseUrl().toString());
        Settings::spotifyApiBaseURL.write(env.defaults(), server.baseUrl().toString());
        QObject::connect(&modes, &PlayerModes::modesChanged, [this] { ++announced; });
    }

    // Runs the background reads, the writes and the requests, and their answers.
    void settle() { env.clock().runPending(); }
    // Makes the re-read due. Tests call settle() first, so that the write has reached the player
    // before its state is read again.
    void readBack() { env.clock().advance(PlayerModes::kReadBackAfter); }

    // Logs in through the loopback accounts service.
    void logIn() {
        // The client ID comes first because no address opens without one, and opened().back()
        // needs an address to be there.
        SpotifyLikes::setClientID(env.defaults(), "client");
        likes.logIn();
        // The callback is heard only with the state of this login, so it is taken from the address
        // just opened.
        const QString state = QUrlQuery(env.host().workspace().opened().back()).queryItemValue("state");
        server.setRoute("/api/token", {200, {}, R"({"access_token":"A","refresh_token":"R","expires_in":3600})"});
        likes.handleCallback(QUrl("halvane://spotify-callback?code=C&state=" + state));
        settle();
        ASSERT_TRUE(likes.isLoggedIn());
        // Sets the login's own requests aside, so that later checks of paths() see only what the
        // test itself caused.
        loginRequests = paths();
        server.clearRequests();
    }
    // Leaves the query out, so these lists show which service was asked but not for which track.
    QStringList paths() const {
        QStringList out;
        for (const auto& r : server.requests()) out.append(QString::fromLatin1(r.method) + " " + r.path);
        return out;
    }

    LoopbackHttpServer server;
    QStringList loginRequests;  // those of the last logIn(), with what its end asked
    int announced = 0;
};

}  // namespace

TEST(PlayerModes, MusicRepeatCyclesThroughOneAndEachStepReachesMusic) {
    World w;
    w.ready(w.music(), {TestPlayers::track({}, "First Song")});
    w.modes.refresh();
    w.settle();
    // The values are shuffle, repeat, a flag that is true for Music and false for Spotify,
    // favourite and canFavourite.
    EXPECT_EQ(w.modes.modes(), (Modes{false, Repeat::off, true, false, true}));

    QList<Repeat> seen;
    // Three steps close the circle: off to all, all to one, one to off. Each mode is noted before
    // settle(), while the player knows nothing of it yet, and compared again after the read-back,
    // which would show up a write the player didn't take.
    for (int i = 0; i < 3; ++i) {
        w.modes.cycleRepeat();
        seen.append(w.modes.modes().repeatMode);  // shown at once
        w.settle();
        w.readBack();
        EXPECT_EQ(w.modes.modes().repeatMode, seen.back()) << "the re-read agrees with the player";
    }
    EXPECT_EQ(seen, (QList<Repeat>{Repeat::all, Repeat::one, Repeat::off}));
    EXPECT_EQ(w.music().writes(), (QStringList{"setSongRepeat kAll", "setSongRepeat kRp1", "setSongRepeat kRpO"}));
}

TEST(PlayerModes, SpotifyRepeatSkipsOneAndIsSentAsABoolean) {
    World w;
    w.ready(w.spotify(), {TestPlayers::track(kFirst, "Night Drive")});
    w.modes.refresh();
    w.settle();
    EXPECT_EQ(w.modes.modes(), (Modes{false, Repeat::off, false, false, false}));

    // Two steps close the circle here: off to all sends true, and all to off sends false. A
    // boolean has no room for repeating one song.
    w.modes.cycleRepeat();
    EXPECT_EQ(w.modes.modes().repeatMode, Repeat::all);
    w.settle();
    w.readBack();
    EXPECT_EQ(w.modes.modes().repeatMode, Repeat::all);
    w.modes.cycleRepeat();
    EXPECT_EQ(w.modes.modes().repeatMode, Repeat::off);
    w.settle();
    EXPECT_EQ(w.spotify().writes(), (QStringList{"setRepeating true", "setRepeating false"}));
}

TEST(PlayerModes, ShuffleAndFavouriteWritesAreReadBackASecondLater) {
    World w;
    w.ready(w.music(), {TestPlayers::track({}, "First Song")});
    w.modes.refresh();
    w.settle();

    w.modes.toggleShuffle();
    EXPECT_TRUE(w.modes.modes().shuffle) << "shown before the player hears of it";
    w.settle();
    EXPECT_EQ(w.music().writes(), QStringList{"setShuffleEnabled true"});
    // The user turns it off in Music before the re-read: the re-read wins.
    w.music().setShuffle(false);
    // The two advances add up to the full delay: 0.01 s short of it the flip still stands, and the
    // last 0.01 s brings the re-read.
    w.env.clock().advance(PlayerModes::kReadBackAfter - 0.01);
    EXPECT_TRUE(w.modes.modes().shuffle) << "not before a second";
    w.env.clock().advance(0.01);
    EXPECT_FALSE(w.modes.modes().shuffle);

    w.modes.toggleFavourite();
    EXPECT_TRUE(w.modes.modes().favourite);
    w.settle();
    w.readBack();
    EXPECT_TRUE(w.modes.modes().favourite);
    // The list still holds the earlier write but not the test's own setShuffle(false), so it shows
    // just what the switches sent.
    EXPECT_EQ(w.music().writes(), (QStringList{"setShuffleEnabled true", "setFavorited true"}));
    EXPECT_EQ(w.music().currentTrack()->favourite, true);
}

TEST(PlayerModes, SpotifyShuffleGoesToShuffling) {
    World w;
    w.ready(w.spotify(), {TestPlayers::track(kFirst, "Night Drive")});
    w.modes.toggleShuffle();
    w.settle();
    w.readBack();
    EXPECT_EQ(w.spotify().writes(), QStringList{"setShuffling true"});
    EXPECT_TRUE(w.modes.modes().shuffle);
}

TEST(PlayerModes, NothingIsSentWhileFavouritingIsNotPossible) {
    World w;
    w.ready(w.music(), {TestPlayers::track({}, "First Song")});
    const int before = w.announced;
    // No refresh has filled the modes in, so favouriting counts as not possible although Music is
    // ready with a song. The toggle must then leave display, player and read-back alone.
    w.modes.toggleFavourite();
    w.settle();
    w.readBack();
    EXPECT_EQ(w.announced, before) << "not even an announcement";
    EXPECT_TRUE(w.music().writes().isEmpty());
    EXPECT_TRUE(w.music().calls().isEmpty()) << "no re-read either";
}

TEST(PlayerModes, WithABrowserCurrentTheFlipsStay) {
    World w;
    w.openChrome(true);
    w.player.sawPlaying(Player::browser);
    // There is no player to write to or read from, so the read-back has nothing to replace the
    // flips with.
    w.modes.toggleShuffle();
    w.modes.cycleRepeat();
    w.settle();
    w.readBack();
    EXPECT_TRUE(w.modes.modes().shuffle);
    EXPECT_EQ(w.modes.modes().repeatMode, Repeat::all);
    EXPECT_TRUE(w.spotify().calls().isEmpty());
    EXPECT_TRUE(w.music().calls().isEmpty());
}

TEST(PlayerModes, WithoutPermissionARefreshPublishesNothingAndAsksNobody) {
    World w;
    w.launch(w.music());
    w.answer(w.music(), AppleEvents::kConsentRequired, AppleEvents::kGranted);
    w.music().setQueue({TestPlayers::track({}, "First Song")}, 0, 0, true, false);
    // Values unlike the defaults are put in place first, so a refresh that published empty modes
    // would show. The count is taken afterwards, to leave out what setModes() itself announces.
    w.modes.setModes({.shuffle = true, .repeatMode = Repeat::one});
    const int before = w.announced;
    w.modes.refresh();
    w.settle();
    EXPECT_EQ(w.announced, before);
    EXPECT_EQ(w.modes.modes(), (Modes{.shuffle = true, .repeatMode = Repeat::one}));
    EXPECT_TRUE(w.env.host().appleEvents().prompts().isEmpty());
    EXPECT_TRUE(w.music().calls().isEmpty());
}

TEST(PlayerModes, ASpotifyRefreshFillsTheFavouriteOnlyWhenTheLibraryAnswers) {
    World w;
    w.ready(w.spotify(), {TestPlayers::track(kFirst, "Night Drive")});
    // The like look-up goes by this field, not by the track the player reports.
    w.modes.currentSpotifyTrackID = kFirst;

    // Logged out: no favourite, and the button does not act.
    w.modes.refresh();
    w.settle();
    EXPECT_EQ(w.modes.modes(), (Modes{false, Repeat::off, false, false, false}));
    EXPECT_TRUE(w.server.requests().isEmpty());

    w.logIn();
    w.server.setRoute("/v1/me/library/contains", {200, {}, "[true]"});
    w.modes.refresh();
    w.env.clock().runPending();
    EXPECT_TRUE(w.modes.modes().favourite);
    EXPECT_TRUE(w.modes.modes().canFavourite);
    EXPECT_EQ(w.paths(), QStringList{"GET /v1/me/library/contains"}) << "the access token is reused";

    // No answer from the library: the button stops acting, the star stays.
    w.server.setRoute("/v1/me/library/contains", {500, {}, "oops"});
    // Asks the library without reading the player. No answer is not the same as "not liked", so
    // the last known favourite is kept.
    w.modes.refreshSpotifyLike();
    w.settle();
    EXPECT_TRUE(w.modes.modes().favourite);
    EXPECT_FALSE(w.modes.modes().canFavourite);
}

TEST(PlayerModes, AFailedUnlikeShowsTheSongLikedAgain) {
    World w;
    w.ready(w.spotify(), {TestPlayers::track(kFirst, "Night Drive")});
    w.modes.currentSpotifyTrackID = kFirst;
    w.logIn();
    w.modes.setModes({.favourite = true, .canFavourite = true});
    w.server.setRoute("/v1/me/library", {503, {}, {}});
    // Drains what the login and setModes() left pending, so that the call count and the list of
    // shown values below start from the toggle alone.
    w.settle();
    const auto callsBefore = w.spotify().calls().size();
    QList<bool> shown;
    QObject::connect(&w.modes, &PlayerModes::modesChanged, [&] { shown.append(w.modes.modes().favourite); });
    w.modes.toggleFavourite();
    w.settle();
    // The flip to false shows at once, and the 503 then puts true back: two announcements for one
    // press.
    EXPECT_EQ(shown, (QList<bool>{false, true}));
    EXPECT_EQ(w.paths(), QStringList{"DELETE /v1/me/library"});
    EXPECT_TRUE(w.spotify().writes().isEmpty());
    w.readBack();
    EXPECT_EQ(w.spotify().calls().size(), callsBefore) << "no re-read follows a library write";
}

TEST(PlayerModes, WithoutTheSpotifyTrackTheFlipStaysAndNothingIsSent) {
    World w;
    w.ready(w.spotify(), {TestPlayers::track(kFirst, "Night Drive")});
    w.logIn();
    // The player has a track, but currentSpotifyTrackID is still unset, so there is no request
    // that could fail and undo the flip.
    w.modes.setModes({.canFavourite = true});
    w.modes.toggleFavourite();
    w.settle();
    w.readBack();
    EXPECT_TRUE(w.modes.modes().favourite);
    EXPECT_TRUE(w.server.requests().isEmpty());
}

// Answers that come after the track changed belong to the track they were for.
TEST(PlayerModes, LateAnswersForThePreviousTrackChangeNothing) {
    World w;
    w.ready(w.spotify(), {TestPlayers::track(kFirst, "Night Drive")});
    w.logIn();

    // A like look-up for the first track answers after the second is shown.
    w.server.setRoute("/v1/me/library/contains", {200, {}, "[true]"});
    w.modes.currentSpotifyTrackID = kFirst;
    w.modes.refreshSpotifyLike();
    // The track changes before settle() delivers the answer, so the [true] arrives with the second
    // track shown and must be dropped.
    w.modes.currentSpotifyTrackID = kSecond;
    w.modes.setModes({.favourite = false, .canFavourite = false});
    w.settle();
    EXPECT_EQ(w.modes.modes(), (Modes{.favourite = false, .canFavourite = false}));

    // A refused like of the first track is not undone on the second.
    w.modes.currentSpotifyTrackID = kFirst;
    w.modes.setModes({.canFavourite = true});
    w.server.setRoute("/v1/me/library", {403, {}, {}});
    w.modes.toggleFavourite();
    w.modes.currentSpotifyTrackID = kSecond;
    // Undoing the refused like would set favourite to false. The second track is therefore shown
    // as liked, so that an undo landing on it would be seen.
    w.modes.setModes({.favourite = true, .canFavourite = true});
    w.settle();
    EXPECT_EQ(w.modes.modes(), (Modes{.favourite = true, .canFavourite = true}));
}

TEST(PlayerModes, LoggingInAndOutLooksTheLikeUpAgain) {
    World w;
    w.ready(w.spotify(), {TestPlayers::track(kFirst, "Night Drive")});
    w.modes.currentSpotifyTrackID = kFirst;
    w.server.setRoute("/v1/me/library/contains", {200, {}, "[true]"});
    w.logIn();  // the login's end reads the player again, and that looks the like up
    w.settle();
    EXPECT_EQ(w.modes.modes(), (Modes{false, Repeat::off, false, true, true}));
    EXPECT_EQ(w.loginRequests, (QStringList{"POST /api/token", "GET /v1/me/library/contains"}))
        << "one like look-up per login";

    // Without an account the look-up gives no answer, which takes canFavourite away.
    w.likes.logOut();
    w.settle();
    EXPECT_FALSE(w.modes.modes().canFavourite);
}
