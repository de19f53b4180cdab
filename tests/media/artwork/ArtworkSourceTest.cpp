/*
 * Checks how a Spotify track identifier becomes a cover address through the oEmbed service: the
 * request that is built, the replies that are accepted and the base address that is used. A test
 * sets a route, calls url() and gets the address or nothing straight back, so the clock is never
 * moved here. request() builds the address without sending it, which lets escaping and the
 * fallback be checked without a connection.
 */
#include "base/SettingsKeys.h"
#include "base/WebEndpoints.h"
#include "media/BackgroundWeb.h"
#include "media/artwork/ArtworkSource.h"
#include "media/artwork/CoverDecoder.h"
#include "platform/scenario/LoopbackHttpServer.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace {

// The look-up against a real web server on the loopback address, reached
// through the endpoint setting.
struct World {
    World() {
        EXPECT_TRUE(server.listen());
        // Plain http is accepted here because the server is on this machine; any other host needs
        // https.
        Settings::spotifyOEmbedBaseURL.write(env.defaults(), server.baseUrl().toString());
    }

    TestHost env;
    LoopbackHttpServer server;
    // Declared before endpoints, whose callback appends to it, so the list exists for as long as
    // the callback can be called.
    QStringList reports;
    WebEndpoints endpoints{env.defaults(), [this](const QString& line) { reports.append(line); }};
    BackgroundWeb web{env.clock(), CoverDecoder::kMaxBytes};
    ArtworkSource source{web, endpoints};
};

const QString kTrack = QStringLiteral("spotify:track:4uLU6hMCjMI75M1A2tKUQC");

}  // namespace

TEST(ArtworkSource, AsksTheOEmbedServiceWithTheWholeIdentifierAndReturnsTheThumbnail) {
    World w;
    w.server.setRoute("/oembed", {200,
                                  {{"Content-Type", "application/json"}},
                                  R"({"type":"rich","thumbnail_url":"https://i.scdn.co/image/ab67616d","width":456})"});
    EXPECT_EQ(w.source.url(kTrack), QUrl("https://i.scdn.co/image/ab67616d"));

    const auto requests = w.server.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/oembed");
    // The service gets the full "spotify:track:…" form, not just its last part.
    EXPECT_EQ(requests[0].rawQuery, "url=" + kTrack);
    EXPECT_TRUE(requests[0].header("Authorization").isEmpty());
    EXPECT_TRUE(w.env.logMessages().isEmpty()) << "the look-up never logs";

    // What a query must not take literally is escaped; the colons stay.
    EXPECT_EQ(w.source.request("spotify:track:a&b c").query(QUrl::FullyEncoded), "url=spotify:track:a%26b%20c");
}

// The 404 and 500 replies carry a usable thumbnail, so the status alone has to rule them out. The
// file and qrc addresses are well formed and are refused for their scheme.
TEST(ArtworkSource, EveryFailureIsNothing) {
    const struct {
        const char* name;
        LoopbackHttpServer::Route route;
    } cases[] = {
        {"404", {404, {}, R"({"thumbnail_url":"https://i.scdn.co/x"})"}},
        {"500", {500, {}, R"({"thumbnail_url":"https://i.scdn.co/x"})"}},
        {"no thumbnail", {200, {}, R"({"title":"Night Drive"})"}},
        {"not JSON", {200, {}, "<html>sign in to the hotel wifi</html>"}},
        {"a JSON array", {200, {}, R"([{"thumbnail_url":"https://i.scdn.co/x"}])"}},
        {"thumbnail not text", {200, {}, R"({"thumbnail_url":12})"}},
        {"thumbnail no address", {200, {}, R"({"thumbnail_url":"::not an address"})"}},
        {"thumbnail a local file", {200, {}, R"({"thumbnail_url":"file:///etc/passwd"})"}},
        {"thumbnail another scheme", {200, {}, R"({"thumbnail_url":"qrc:/cover.png"})"}},
        {"connection closed", {200, {}, {}, 0, true}},
    };
    World w;
    for (const auto& c : cases) {
        // Setting the route again replaces the previous case's reply, so one server serves all the
        // cases.
        w.server.setRoute("/oembed", c.route);
        EXPECT_EQ(w.source.url(kTrack), std::nullopt) << c.name;
    }
    // Each was asked (a dropped connection may be asked twice by the client).
    EXPECT_GE(w.server.requests().size(), int(std::size(cases)));
    EXPECT_TRUE(w.env.logMessages().isEmpty());
}

// The route would answer with a valid cover, so an empty result can only come from the identifier
// being turned down before the request. Two of the identifiers start with "spotify:", which shows
// that this prefix is not enough.
TEST(ArtworkSource, OtherIdentifiersMakeNoRequest) {
    World w;
    w.server.setRoute("/oembed", {200, {}, R"({"thumbnail_url":"https://i.scdn.co/x"})"});
    for (const char* id : {"music:The Band|First Song|Debut", "browser:https://www.youtube.com/watch?v=1#Song",
                           "spotify:episode:12", "spotify:media:ab", ""})
        EXPECT_EQ(w.source.url(id), std::nullopt) << id;
    EXPECT_TRUE(w.server.requests().isEmpty());
}

TEST(ArtworkSource, ARefusedBaseAddressFallsBackToSpotifyWithOneLine) {
    World w;
    // Replaces the loopback address from the constructor with plain http to another host, which is
    // refused when the next request is built.
    Settings::spotifyOEmbedBaseURL.write(w.env.defaults(), "http://oembed.example.org");
    EXPECT_EQ(w.source.request(kTrack), QUrl("https://open.spotify.com/oembed?url=" + kTrack));
    EXPECT_EQ(w.source.request(kTrack).host(), "open.spotify.com");
    // request() was called twice above, yet the refused address is reported once.
    ASSERT_EQ(w.reports.size(), 1);
    EXPECT_EQ(w.reports[0], "network: ignoring " + Settings::spotifyOEmbedBaseURL.text() +
                                " \"http://oembed.example.org\" (only https, or http to this machine) — using "
                                "https://open.spotify.com");
}
