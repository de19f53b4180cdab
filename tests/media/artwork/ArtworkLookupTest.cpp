/*
 * Checks how a track's cover address is found, published, retried and cached, and how the palette
 * and the wallpaper follow from it. A test sets the shown record and the server's routes, starts
 * the look-up, then moves the virtual clock, on which the background work and the retry waits run.
 * The hooks record each call and write published values back into the same World the look-up reads
 * from, so a published record is the shown one from then on. Changing the shown record between the
 * call and the clock is how a test makes an answer arrive too late.
 */
#include "base/SettingsKeys.h"
#include "base/WebEndpoints.h"
#include "media/BackgroundWeb.h"
#include "media/artwork/ArtworkLookup.h"
#include "media/artwork/ArtworkSource.h"
#include "media/artwork/CoverDecoder.h"
#include "media/artwork/CoverPalette.h"
#include "platform/scenario/LoopbackHttpServer.h"
#include "support/TestHost.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// PNG is lossless, so a palette sampled from these bytes can be compared exactly: 230, 0, 0 comes
// back as #E60000.
QByteArray png(QColor colour) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The artwork address stays unset, so an address seen on the shown record later was put there by
// the look-up or by the test itself.
NowPlaying track(const QString& id, Player player = Player::spotify, const QString& title = "Night Drive") {
    NowPlaying t;
    t.trackID = id;
    t.title = title;
    t.artist = "The Lanterns";
    t.player = player;
    return t;
}

const QString kNightDrive = QStringLiteral("spotify:track:4uLU6hMCjMI75M1A2tKUQC");
const QString kHarbour = QStringLiteral("spotify:track:6rqhFgbbKwnb9MLmUQDhG6");

// The lookup on a virtual clock, its owner's parts faked (the shown record,
// the players, the wallpaper, lyrics and the image cache) and its web parts
// real: Spotify's oEmbed service and the covers are a loopback server.
struct World {
    // The members are built before this body runs, so endpoints exists before the setting is
    // written. The tests depend on it reading the setting when a request is made, not when it is
    // constructed.
    World() {
        EXPECT_TRUE(server.listen());
        Settings::spotifyOEmbedBaseURL.write(env.defaults(), server.baseUrl().toString());
    }

    // Plain concatenation: path has to bring its own leading slash.
    QUrl at(const QString& path) const { return QUrl(server.baseUrl().toString() + path); }
    // This serves the cover's address, not its image. A test that wants a palette from the real
    // bytes must also set a route for coverPath.
    void serveOEmbed(const QString& coverPath) {
        server.setRoute(
            "/oembed",
            {200,
             {},
             QJsonDocument(QJsonObject{{"thumbnail_url", at(coverPath).toString()}}).toJson(QJsonDocument::Compact)});
    }
    int oEmbedRequests() const {
        int n = 0;
        // Each comparison adds 1 or 0. The path excludes the query, so requests for different
        // tracks are counted together.
        for (const auto& request : server.requests()) n += request.path == "/oembed";
        return n;
    }
    QStringList log() const { return env.logMessages(); }

    // The order of these members matters. The web parts take the clock and defaults from env, and
    // lookup comes last because its hooks use everything above it; it is also destroyed first.
    TestHost env;
    LoopbackHttpServer server;
    WebEndpoints endpoints{env.defaults(), {}};
    BackgroundWeb web{env.clock(), CoverDecoder::kMaxBytes};
    ArtworkSource oEmbed{web, endpoints};

    std::optional<NowPlaying> shown;
    std::optional<ArtworkPalette> palette;
    bool locked = false;
    QHash<QString, QUrl> playerCovers;  // what the players answer
    QList<std::pair<Player, QString>> playerAsks;
    QList<std::pair<QString, bool>> wallpapers;
    QSet<QUrl> images;
    QList<QUrl> imageLoads;
    // The palette of a cover the server answers with: its bytes, sampled.
    std::function<std::optional<ArtworkPalette>(const QUrl&)> extract = [this](const QUrl& url) {
        // An unreachable server and a status other than 200 both become an empty result, which
        // reaches the look-up as a failed extraction.
        const BackgroundWeb::Answer answer = web.get(url);
        return answer.reached && answer.status == 200 ? CoverPalette::fromBytes(answer.body) : std::nullopt;
    };

    // publish replaces the shown record without comparing tracks, so deciding whether an answer
    // still belongs to the shown track is left entirely to the look-up.
    ArtworkLookup lookup{{
        .clock = env.clock(),
        .shown = [this] { return shown; },
        .publish = [this](const NowPlaying& t) { shown = t; },
        .publishPalette = [this](const ArtworkPalette& p) { palette = p; },
        .isLocked = [this] { return locked; },
        .askPlayer =
            [this](Player player, const QString& id) {
                // The ask is recorded before the answer is chosen, so asks that find no cover are
                // counted too.
                playerAsks.append({player, id});
                return playerCovers.contains(id) ? std::optional(playerCovers[id]) : std::nullopt;
            },
        .oEmbed = [this](const QString& id) { return oEmbed.url(id); },
        // As the program's does: answered on the main thread, later.
        .paletteOf =
            [this](const QUrl& url, std::function<void(std::optional<ArtworkPalette>)> done) {
                // Both the address and the callback are captured by value, because the caller's
                // arguments are gone by the time the job runs. The result takes two hops,
                // background and then main, and runPending has to carry out both.
                env.clock().inBackground([this, url, done] {
                    const auto palette = extract(url);
                    env.clock().onMain([done, palette] { done(palette); });
                });
            },
        .applyWallpaper =
            [this](const NowPlaying& t, bool isLocked) {
                wallpapers.append({t.trackID, isLocked});
            },
        .hasImage = [this](const QUrl& url) { return images.contains(url); },
        .loadImage = [this](const QUrl& url) { imageLoads.append(url); },
    }};
};

}  // namespace

TEST(ArtworkLookup, ASpotifyTrackWithoutAScriptingCoverGetsTheOEmbedCoverThenItsPaletteThenTheWallpaper) {
    World w;
    w.serveOEmbed("/night-drive.png");
    w.server.setRoute("/night-drive.png", {200, {}, png(QColor(230, 0, 0))});
    w.shown = track(kNightDrive);
    w.locked = true;

    // Two notifications for the new track before its look-up ends: one look-up.
    w.lookup.fetchArtwork(kNightDrive, Player::spotify);
    w.lookup.fetchArtwork(kNightDrive, Player::spotify);
    // The identifier is listed as soon as fetchArtwork returns, before the clock has run anything,
    // and is gone again once the look-up ends.
    EXPECT_EQ(w.lookup.fetching(), QSet<QString>{kNightDrive});
    w.env.clock().runPending();

    EXPECT_EQ(w.oEmbedRequests(), 1);
    // The player is asked before the web service, and the second notification adds no ask of its
    // own.
    EXPECT_EQ(w.playerAsks, (QList<std::pair<Player, QString>>{{Player::spotify, kNightDrive}}));
    EXPECT_TRUE(w.lookup.fetching().isEmpty());
    ASSERT_TRUE(w.shown->artworkURL);
    EXPECT_EQ(*w.shown->artworkURL, w.at("/night-drive.png"));
    EXPECT_EQ(w.lookup.cache().url(kNightDrive), w.at("/night-drive.png"));
    ASSERT_TRUE(w.palette);
    EXPECT_EQ(w.palette->hexes(), QStringList{"#E60000"});
    // The ink sits opposite the cover's hue on the colour circle: 0° gives 180°.
    EXPECT_EQ(w.log(), (QStringList{"palette: cover hue 0°, dark (brightness 0.27) — ink at 180°",
                                    "palette: backdrop blobs #E60000"}));
    EXPECT_EQ(w.wallpapers, (QList<std::pair<QString, bool>>{{kNightDrive, true}}));
    EXPECT_EQ(w.env.clock().scheduledCount(), 0) << "no timer runs for covers unless a retry waits";
}

TEST(ArtworkLookup, APlayersOwnCoverComesFirstAndOnlySpotifyFallsBackToOEmbed) {
    World w;
    w.serveOEmbed("/never.png");
    const QString music = "music:The Band|First Song|Debut";
    const QString browser = "browser:https://www.youtube.com/watch?v=x#Song";
    // Only this track gets an entry, so the players answer nothing for the other two.
    w.playerCovers[kHarbour] = w.at("/harbour.png");

    for (const auto& [id, player] :
         {std::pair{kHarbour, Player::spotify}, std::pair{music, Player::music}, std::pair{browser, Player::browser}}) {
        // Each track is shown before its look-up and the clock is run before the next, so the
        // three never overlap.
        w.shown = track(id, player);
        w.lookup.fetchArtwork(id, player);
        w.env.clock().runPending();
    }
    EXPECT_EQ(w.oEmbedRequests(), 0);
    EXPECT_EQ(w.lookup.cache().url(kHarbour), w.at("/harbour.png"));
    // Music and the browser found nothing, and nothing else is asked for them.
    EXPECT_EQ(w.playerAsks.size(), 3);
    EXPECT_TRUE(w.log().contains("media: no artwork URL for " + music));
    EXPECT_TRUE(w.log().contains("media: no artwork URL for " + browser));
}

// The first request goes out at 0 s and the retries at 2, 6, 12 and 20 s, which makes five
// requests in all.
TEST(ArtworkLookup, AFailingServiceIsLoggedOnceAndRetriedAfter2468SecondsWhileTheTrackIsShown) {
    World w;
    w.server.setRoute("/oembed", {500, {}, "down"});
    w.shown = track(kNightDrive);
    w.lookup.fetchArtwork(kNightDrive, Player::spotify);
    w.env.clock().runPending();
    EXPECT_EQ(w.oEmbedRequests(), 1);

    // Each wait is 2 s longer than the one before; a moment short of it, nothing.
    for (const int wait : {2, 4, 6, 8}) {
        const int before = w.oEmbedRequests();
        w.env.clock().advance(wait - 0.01);
        EXPECT_EQ(w.oEmbedRequests(), before) << wait;
        // The last hundredth makes the retry due, and the same advance also carries out its
        // request, so the count can be read straight after.
        w.env.clock().advance(0.01);
        EXPECT_EQ(w.oEmbedRequests(), before + 1) << wait;
    }
    w.env.clock().advance(60);
    EXPECT_EQ(w.oEmbedRequests(), 5) << "four retries at most";
    // The count stays at 4 after the last failure, and that is what leaves the later look-up below
    // without retries.
    EXPECT_EQ(w.lookup.retries().value(kNightDrive), 4);
    EXPECT_EQ(w.log(), QStringList{"media: no artwork URL for " + kNightDrive});

    // Shown again later: a fresh look-up, but no more retries for it.
    w.lookup.fetchArtwork(kNightDrive, Player::spotify);
    // One advance both runs the new look-up and outlasts the longest wait, 8 s, so a wrongly
    // scheduled retry would show in the count.
    w.env.clock().advance(60);
    EXPECT_EQ(w.oEmbedRequests(), 6);
    EXPECT_EQ(w.log().size(), 1);
}

TEST(ArtworkLookup, ARetryFindsAnotherTrackShownAndDoesNothing) {
    World w;
    w.server.setRoute("/oembed", {500, {}, {}});
    w.shown = track(kNightDrive);
    w.lookup.fetchArtwork(kNightDrive, Player::spotify);
    w.env.clock().runPending();
    w.env.clock().advance(1);
    // The retry is due at 2 s, so the track changes half-way through its wait.
    w.shown = track(kHarbour, Player::spotify, "Harbour Lights");
    w.env.clock().advance(30);
    EXPECT_EQ(w.oEmbedRequests(), 1);
    // The retry is counted although it sent no request.
    EXPECT_EQ(w.lookup.retries().value(kNightDrive), 1);

    // A failed look-up for a track no longer shown schedules nothing at all.
    w.lookup.fetchArtwork(kNightDrive, Player::spotify);
    w.env.clock().advance(30);
    // A direct call still asks the service for a track that is not shown; it is the retry after
    // the failure that is withheld, so the count stays at 1.
    EXPECT_EQ(w.oEmbedRequests(), 2);
    EXPECT_EQ(w.lookup.retries().value(kNightDrive), 1);
    EXPECT_EQ(w.log(), QStringList{"media: no artwork URL for " + kNightDrive}) << "still once for the track";
}

TEST(ArtworkLookup, ARetryThatFindsTheCoverEndsTheRetriesAndAllowsTheLineAgain) {
    World w;
    w.server.setRoute("/oembed", {500, {}, {}});
    // Without a palette no palette lines are logged, so the log compared at the end holds just the
    // two failures.
    w.extract = [](const QUrl&) { return std::nullopt; };
    w.shown = track(kNightDrive);
    w.lookup.fetchArtwork(kNightDrive, Player::spotify);
    w.env.clock().runPending();
    // The route is changed while the first retry is still waiting, so that retry is the request
    // that finds the cover.
    w.serveOEmbed("/night-drive.png");
    w.env.clock().advance(2);
    EXPECT_EQ(w.oEmbedRequests(), 2);
    EXPECT_EQ(w.shown->artworkURL, w.at("/night-drive.png"));
    // Long enough for the remaining waits of 4, 6 and 8 s, had the find not ended them.
    w.env.clock().advance(60);
    EXPECT_EQ(w.oEmbedRequests(), 2);
    EXPECT_FALSE(w.palette) << "a failed extraction publishes nothing";
    EXPECT_EQ(w.wallpapers.size(), 1) << "the wallpaper still hears of the cover";

    // The line was cleared by the find: the same track failing later logs again.
    w.server.setRoute("/oembed", {500, {}, {}});
    // The shown record already has an address here, yet fetchArtwork asks again instead of
    // settling for it.
    w.lookup.fetchArtwork(kNightDrive, Player::spotify);
    w.env.clock().runPending();
    EXPECT_EQ(w.log(),
              (QStringList{"media: no artwork URL for " + kNightDrive, "media: no artwork URL for " + kNightDrive}));
}

TEST(ArtworkLookup, AnAnswerForATrackNoLongerShownIsKeptButNotPublished) {
    World w;
    w.serveOEmbed("/night-drive.png");
    // The image can be fetched and decoded, so a missing palette below comes from the change of
    // track and not from a bad cover.
    w.server.setRoute("/night-drive.png", {200, {}, png(QColor(255, 0, 0))});
    w.shown = track(kNightDrive);
    w.lookup.fetchArtwork(kNightDrive, Player::spotify);
    // The look-up has started but its work has not run, so the answer arrives with another track
    // shown.
    w.shown = track(kHarbour, Player::spotify, "Harbour Lights");
    w.env.clock().runPending();

    EXPECT_EQ(w.lookup.cache().url(kNightDrive), w.at("/night-drive.png"));
    // Publishing replaces the whole record, so a late publish would have brought the old track
    // back.
    EXPECT_EQ(w.shown->trackID, kHarbour);
    EXPECT_FALSE(w.shown->artworkURL);
    EXPECT_FALSE(w.palette);
    EXPECT_TRUE(w.wallpapers.isEmpty());
    EXPECT_TRUE(w.log().isEmpty());
}

TEST(ArtworkLookup, PaletteLinesNameTheHueTheLightnessAndTheInk) {
    const struct {
        // The hue is a fraction of a full turn: 0.75 is 270°, and the ink half a turn on is 450°,
        // written as 90°. Light begins at 0.5, judged before rounding, so 0.499 is dark although
        // it prints as 0.50.
        double hue, brightness;
        const char* line;
    } cases[] = {
        {0.75, 0.5, "palette: cover hue 270°, light (brightness 0.50) — ink at 90°"},
        {0.1, 0.499, "palette: cover hue 36°, dark (brightness 0.50) — ink at 216°"},
        {0.6, 0.9, "palette: cover hue 216°, light (brightness 0.90) — ink at 36°"},
    };
    for (const auto& c : cases) {
        // A new World for each case keeps the log down to that case's two lines.
        World w;
        ArtworkPalette given;
        given.colors = {QColor(255, 0, 0), QColor(0, 0, 255)};
        given.dominantHue = c.hue;
        given.averageBrightness = c.brightness;
        w.extract = [given](const QUrl&) { return given; };
        w.shown = track(kNightDrive);
        // Called directly, without a look-up. Nothing is fetched from the address, since extract
        // returns the given palette.
        w.lookup.loadPalette(w.at("/cover.png"), kNightDrive);
        w.env.clock().runPending();
        EXPECT_EQ(w.palette, given);
        EXPECT_EQ(w.log(), (QStringList{c.line, "palette: backdrop blobs #FF0000 #0000FF"}));
    }
}

TEST(ArtworkLookup, TheCacheKeepsTheFortyFirstStoredLast) {
    ArtworkCache cache;
    const auto url = [](int i) { return QUrl(QStringLiteral("https://i.scdn.co/%1").arg(i)); };
    for (int i = 0; i < 40; ++i) cache.store(url(i), QString::number(i));
    cache.store(url(100), "0");  // a new address for the oldest: replaced, still the oldest
    EXPECT_EQ(cache.url("0"), url(100));
    EXPECT_EQ(cache.order().size(), 40);
    // The forty-first identifier pushes out "0", although its address was stored most recently:
    // replacing an address does not renew its place, so "1" is now the oldest.
    cache.store(url(40), "40");
    EXPECT_FALSE(cache.url("0"));
    EXPECT_EQ(cache.url("40"), url(40));
    // The addresses and the order must shrink together, or a dropped identifier would linger in
    // one of them.
    EXPECT_EQ(cache.urls().size(), 40);
    EXPECT_EQ(cache.order().first(), "1");
    EXPECT_EQ(cache.order().last(), "40");
}

TEST(ArtworkLookup, TheNetworkReturningReloadsOnlyACoverImageTheCacheLost) {
    // The image still cached: nothing to do.
    World full;
    full.shown = track(kNightDrive);
    // The address is set by hand, so no look-up is needed before the reload.
    full.shown->artworkURL = full.at("/night-drive.png");
    full.images.insert(*full.shown->artworkURL);
    full.lookup.reloadImage(*full.shown);
    full.env.clock().runPending();
    EXPECT_TRUE(full.imageLoads.isEmpty());

    // Lost: loaded again.
    World missing;
    missing.shown = track(kNightDrive);
    missing.shown->artworkURL = missing.at("/night-drive.png");
    // The images set is empty, so hasImage answers no for this address.
    missing.lookup.reloadImage(*missing.shown);
    missing.env.clock().runPending();
    EXPECT_EQ(missing.imageLoads, QList<QUrl>{missing.at("/night-drive.png")});

    // No address: nothing to reload, and no look-up starts here.
    World none;
    none.shown = track(kNightDrive);
    none.lookup.reloadImage(*none.shown);
    none.env.clock().runPending();
    // A look-up begins by asking the player, so an empty list shows that none was started.
    EXPECT_TRUE(none.playerAsks.isEmpty());
    EXPECT_TRUE(none.imageLoads.isEmpty());
    EXPECT_TRUE(none.log().isEmpty());
}
