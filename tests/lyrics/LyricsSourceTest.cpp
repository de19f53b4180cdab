/*
 * Checks how lyrics are fetched from the lrclib service: which queries are sent, which answer wins
 * and which failures count as unreachable. The fixture points the source at a server on this
 * machine, and run() starts a fetch and waits for its outcome. A fetch asks for the exact match
 * first, and a timed one ends it; otherwise the search follows, with plain exact lyrics kept as a
 * fallback. Unreachable is kept apart from "no lyrics", because a caller may remember the second
 * but must retry the first.
 */
#include "base/WebEndpoints.h"
#include "lyrics/LyricsFetch.h"
#include "lyrics/LyricsSource.h"
#include "platform/scenario/LoopbackHttpServer.h"
#include "support/PumpUntil.h"
#include "support/TestHost.h"
#include "support/TestTracks.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

using Route = LoopbackHttpServer::Route;

// QJsonDocument takes an array or an object, so the value is unpacked by its kind. A value that is
// neither is sent as an empty object.
Route json(const QJsonValue& value, int status = 200) {
    Route route;
    route.status = status;
    route.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    route.body = value.isArray() ? QJsonDocument(value.toArray()).toJson() : QJsonDocument(value.toObject()).toJson();
    return route;
}

Route status(int code, QByteArray body = {}) {
    Route route;
    route.status = code;
    route.body = std::move(body);
    return route;
}

// One line stamped at 1 s, with a plain text that differs by the word "plain", so a test can tell
// from the first line which of the two was used.
QJsonObject synced(double duration, const QString& text = "timed") {
    return {{"duration", duration}, {"syncedLyrics", "[00:01.00]" + text}, {"plainLyrics", text + " plain"}};
}

// The service on a loopback server, and a source pointed at it.
class LyricsSourceTest : public ::testing::Test {
protected:
    LyricsSourceTest() {
        EXPECT_TRUE(server.listen());
        endpoints.redirect(WebService::lrclib, server.baseUrl());
    }

    LyricsSource::Outcome run(const NowPlaying& track) {
        std::optional<LyricsSource::Outcome> outcome;
        source.fetch(track, [&](const LyricsSource::Outcome& o) { outcome = o; });
        EXPECT_TRUE(pumpUntil(env, [&] { return outcome.has_value(); }));
        // After a timeout, already reported by the EXPECT above, an empty outcome is returned so
        // that the caller does not read an unset optional.
        return outcome.value_or(LyricsSource::Outcome{});
    }

    // The query items of every request, in the order sent.
    QList<QList<QPair<QString, QString>>> queries(const QString& path) const {
        // Items are fully decoded but keep their order, so the tests can compare the order of the
        // parameters too. An encoded plus sign comes back as "+".
        QList<QList<QPair<QString, QString>>> result;
        for (const auto& request : server.requests())
            if (request.path == path) result.append(QUrlQuery(request.rawQuery).queryItems(QUrl::FullyDecoded));
        return result;
    }

    TestHost env;
    // Declared before the source, whose log callback appends to it, so it is built earlier and
    // destroyed later. Tests that run several cases clear it themselves.
    QStringList log;
    LoopbackHttpServer server;
    WebEndpoints endpoints{env.defaults(), [](const QString&) {}};
    LyricsSource source{endpoints, env.clock(), [this](const QString& line) { log.append(line); }};
};

}  // namespace

TEST_F(LyricsSourceTest, ExactQueryOrderOmissionsRoundingAndHeader) {
    struct Case {
        QString album;
        double duration;
        QList<QPair<QString, QString>> query;
    };
    // An empty album and a duration of 0 are left out of the query. Other durations are rounded to
    // whole seconds: 215.5 is sent as 216 and 215.4 as 215.
    const QList<Case> cases{
        {"", 0, {{"artist_name", "Band"}, {"track_name", "Song"}}},
        {"Album",
         215.5,
         {{"artist_name", "Band"}, {"track_name", "Song"}, {"album_name", "Album"}, {"duration", "216"}}},
        {"", 215.4, {{"artist_name", "Band"}, {"track_name", "Song"}, {"duration", "215"}}},
        // A player's duration is outside input: one beyond any whole number of
        // seconds a 64-bit integer holds is still written out, not wrapped.
        {"", 1e20, {{"artist_name", "Band"}, {"track_name", "Song"}, {"duration", "100000000000000000000"}}},
    };
    for (const auto& c : cases) {
        server.clearRequests();
        auto track = TestTracks::song();
        track.album = c.album;
        track.duration = c.duration;
        run(track);
        const auto sent = queries("/api/get");
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0], c.query) << c.duration;
        // No route is set, so the exact query gets a 404 and the search follows. It sends the
        // title before the artist and leaves out album and duration.
        const auto search = queries("/api/search");
        ASSERT_EQ(search.size(), 1);
        EXPECT_EQ(search[0], (QList<QPair<QString, QString>>{{"track_name", "Song"}, {"artist_name", "Band"}}));
        EXPECT_EQ(server.requests()[0].header("user-agent"), "Brimvale/0.2 (personal macOS notch app)");
    }
}

TEST_F(LyricsSourceTest, ReservedCharactersArriveIntact) {
    auto track = TestTracks::song();
    track.title = "1+1 = 2 & more #1";
    track.artist = "Café+";
    run(track);
    const auto sent = queries("/api/get");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0][0].second, "Café+");
    EXPECT_EQ(sent[0][1].second, "1+1 = 2 & more #1");
    // Checks the raw query, since many servers read a bare "+" as a space. It has to travel as
    // %2B, which QUrlQuery does not do by itself.
    EXPECT_TRUE(server.requests()[0].rawQuery.contains("1%2B1")) << server.requests()[0].rawQuery.toStdString();
}

TEST_F(LyricsSourceTest, TimedExactMatchEndsTheFetch) {
    server.setRoute("/api/get", json(synced(200)));
    const auto outcome = run(TestTracks::song());
    ASSERT_TRUE(outcome.lyrics);
    EXPECT_EQ(outcome.lyrics->source, "lrclib/get");
    EXPECT_TRUE(outcome.lyrics->isSynced);
    // Timed lyrics from the exact query cannot be improved on, so no search is sent.
    EXPECT_TRUE(queries("/api/search").isEmpty());
}

TEST_F(LyricsSourceTest, SearchPicksTheNearestTimedCandidate) {
    struct Case {
        const char* name;
        QJsonArray answer;
        QJsonObject exact;  // empty: 404
        // Text expected in the first line, or nullopt when no lyrics should be found.
        std::optional<QString> text;
        QString source;
        QString logged;  // the untimed line's numbers, when written
    };
    const QJsonObject plainExact{{"plainLyrics", "exact words"}};
    // The track lasts 200 s. Candidates at 210 and 193 are 10 and 7 s away, so the second wins;
    // 206 and 194 are both 6 s away, so the order decides. Up to a gap of 8 s the stamps are used.
    // At 208.6 s the gap is 8.6, so the plain text is shown instead and the log says 209s. Without
    // plain text of its own, the candidate gives way to the plain exact match, or to nothing.
    const QList<Case> cases{
        {"plain exact loses to timed search", {synced(203, "near")}, plainExact, "near", "lrclib/search", ""},
        {"7 s beats 10 s", {synced(210, "ten"), synced(193, "seven")}, {}, "seven", "lrclib/search", ""},
        {"equal gaps: first wins", {synced(206, "above"), synced(194, "below")}, {}, "above", "lrclib/search", ""},
        {"exactly 8 s is timed", {synced(208, "eight")}, {}, "eight", "lrclib/search", ""},
        {"8.6 s goes plain", {synced(208.6, "far")}, {}, "far plain", "lrclib/search", "209s vs track 200s"},
        {"8.6 s without plain falls to the exact plain",
         {QJsonObject{{"duration", 191.4}, {"syncedLyrics", "[00:01]x"}}},
         plainExact,
         "exact words",
         "lrclib/get(plain)",
         "191s vs track 200s"},
        {"no duration counts as 0",
         {QJsonObject{{"syncedLyrics", "[00:01]zero"}, {"duration", QJsonValue()}}},
         {},
         std::nullopt,
         "",
         "0s vs track 200s"},
        {"a forged duration is logged in short form",
         {QJsonObject{{"syncedLyrics", "[00:01]huge"}, {"duration", 1e300}}},
         {},
         std::nullopt,
         "",
         "1e+300s vs track 200s"},
        {"untimed results: first with plain text",
         {QJsonObject{{"plainLyrics", ""}}, QJsonObject{{"plainLyrics", "second"}}},
         {},
         "second",
         "lrclib/search",
         ""},
        {"instrumental exact when the search finds nothing",
         {},
         QJsonObject{{"instrumental", true}},
         "♪",
         "lrclib/get(plain)",
         ""},
        {"nothing anywhere", {}, {}, std::nullopt, "", ""},
    };
    for (const auto& c : cases) {
        log.clear();
        server.setRoute("/api/get", c.exact.isEmpty() ? status(404) : json(c.exact));
        // An empty candidate list is sent as an empty array with status 200, which means "nothing
        // found" and not a failure.
        server.setRoute("/api/search", json(c.answer));
        const auto outcome = run(TestTracks::song());
        EXPECT_FALSE(outcome.unreachable) << c.name;
        if (!c.text) {
            EXPECT_FALSE(outcome.lyrics) << c.name;
        } else {
            ASSERT_TRUE(outcome.lyrics) << c.name;
            EXPECT_EQ(outcome.lyrics->lines.front().text, *c.text) << c.name;
            EXPECT_EQ(outcome.lyrics->source, c.source) << c.name;
        }
        // The line is expected even where no lyrics result, as for the candidate without a
        // duration: it is logged when the nearest timed match is too far off, before plain text is
        // looked for.
        const QStringList expected{"lyrics: best match is " + c.logged + " — showing them untimed"};
        EXPECT_EQ(log, c.logged.isEmpty() ? QStringList{} : expected) << c.name;
    }
}

// Fills every field at once and then spoils the current winner step by step, so each check shows
// which rule comes next: instrumental, word timings, line stamps, plain text, nothing.
TEST_F(LyricsSourceTest, ConvertOrderOfRules) {
    LyricsRecord all;
    all.instrumental = true;
    all.hasWordSync = true;
    all.lyricsfile = "lines:\n- text: word line\n  start_ms: 500";
    all.syncedLyrics = "[00:02]lrc line";
    all.plainLyrics = "plain line";
    EXPECT_EQ(LyricsSource::convert(all, "s")->lines.front().text, "♪");
    EXPECT_FALSE(LyricsSource::convert(all, "s")->isSynced);
    all.instrumental = false;
    EXPECT_EQ(LyricsSource::convert(all, "s")->source, "s+words");
    // start_ms is in milliseconds and time in seconds, so 500 becomes 0.5.
    EXPECT_EQ(LyricsSource::convert(all, "s")->lines.front().time, 0.5);
    // A lyricsfile that yields no lines is passed over even though hasWordSync is still set.
    all.lyricsfile = "no lines key";
    EXPECT_EQ(LyricsSource::convert(all, "s")->lines.front().text, "lrc line");
    // Text without stamps does not count as timed, so the plain text is used and isSynced is
    // false.
    all.syncedLyrics = "no stamps";
    const auto plain = LyricsSource::convert(all, "s");
    EXPECT_EQ(plain->lines.front().text, "plain line");
    EXPECT_FALSE(plain->isSynced);
    all.plainLyrics = "";
    EXPECT_FALSE(LyricsSource::convert(all, "s"));
}

TEST_F(LyricsSourceTest, StatusesAndBodies) {
    struct Case {
        const char* name;
        Route get;
        Route search;
        bool unreachable;
        bool searched;
    };
    // A 404 on the exact query is an ordinary "not found" and leads on to the search. Other
    // failures there, including a 200 whose body is not the expected record, end the fetch without
    // a search. A failed search makes the outcome unreachable even when a plain exact match was at
    // hand, so a later try can still find timed lyrics.
    const QList<Case> cases{
        {"500 on get: no search", status(500), json(QJsonArray{synced(200)}), true, false},
        {"404 on get goes on", status(404), json(QJsonArray{synced(200)}), false, true},
        {"500 on search after a plain exact", json(QJsonObject{{"plainLyrics", "p"}}), status(503), true, true},
        {"captive portal page", status(200, "<html>Sign in</html>"), status(404), true, false},
        {"wrong type in the exact record", json(QJsonObject{{"duration", "200"}, {"syncedLyrics", "[00:01]x"}}),
         status(404), true, false},
        {"exact answer of the wrong shape", json(QJsonArray{synced(200)}), status(404), true, false},
        {"one bad search element spoils the list", status(404),
         json(QJsonArray{synced(200), QJsonObject{{"instrumental", "no"}}}), true, true},
        {"search answer of the wrong shape", status(404), json(synced(200)), true, true},
        {"closed connection", Route{200, {}, {}, 0, true}, status(404), true, false},
    };
    for (const auto& c : cases) {
        server.clearRequests();
        server.setRoute("/api/get", c.get);
        server.setRoute("/api/search", c.search);
        const auto outcome = run(TestTracks::song());
        EXPECT_EQ(outcome.unreachable, c.unreachable) << c.name;
        // Lyrics are compared for reachable outcomes, and in this table that is the case whose
        // name starts with "404".
        if (!c.unreachable) {
            EXPECT_EQ(outcome.lyrics.has_value(), QString(c.name).startsWith("404")) << c.name;
        }
        EXPECT_EQ(!queries("/api/search").isEmpty(), c.searched) << c.name;
    }
}

TEST_F(LyricsSourceTest, NullFieldsAreAbsent) {
    // A JSON null counts as a missing field, unlike a value of the wrong type, which would make
    // the whole answer unreachable. With the stamps absent, the plain words are used.
    server.setRoute("/api/get", json(QJsonObject{{"syncedLyrics", QJsonValue()},
                                                 {"plainLyrics", "words"},
                                                 {"instrumental", QJsonValue()},
                                                 {"duration", QJsonValue()}}));
    const auto outcome = run(TestTracks::song());
    ASSERT_TRUE(outcome.lyrics);
    EXPECT_EQ(outcome.lyrics->source, "lrclib/get(plain)");
}

TEST_F(LyricsSourceTest, CancellingAbortsTheRequestAndEndsUnreachable) {
    Route slow = json(synced(200));
    // Far longer than the test should take, so the outcome has to come from cancel() and not from
    // the answer.
    slow.holdSeconds = 30;
    server.setRoute("/api/get", slow);
    std::optional<LyricsSource::Outcome> outcome;
    QEventLoop loop;
    auto* fetch = source.fetch(TestTracks::song(), [&](const LyricsSource::Outcome& o) {
        outcome = o;
        loop.quit();
    });
    fetch->cancel();
    // cancel() may report the outcome before it returns. quit() has no effect on a loop that is
    // not running yet, so starting the loop after that would wait forever.
    if (!outcome) loop.exec();
    EXPECT_TRUE(outcome->unreachable);
    EXPECT_FALSE(outcome->lyrics);
}

TEST_F(LyricsSourceTest, AnAnswerPastTheSizeLimitIsCutOffAndRetriedLater) {
    // Real lyrics, padded past the limit: read whole, they would be used.
    QJsonObject padded = synced(200);
    // This field alone is as long as the limit, so the rest of the record pushes the body over it.
    padded["plainLyrics"] = QString(LyricsSource::kMaxBytes, 'x');
    const QByteArray body = QJsonDocument(padded).toJson(QJsonDocument::Compact);
    struct Case {
        const char* name;
        bool unframed;
    };
    for (const Case c : {Case{"with its length", false}, Case{"without a length", true}}) {
        Route route = json(padded);
        route.body = body;
        // Without a length the size is not known in advance, so the limit has to be applied to the
        // bytes as they arrive.
        route.unframed = c.unframed;
        server.setRoute("/api/get", route);
        const auto outcome = run(TestTracks::song());
        EXPECT_TRUE(outcome.unreachable) << c.name;
        EXPECT_FALSE(outcome.lyrics) << c.name;
    }
}

TEST_F(LyricsSourceTest, AnAnswerThatNeverEndsMeetsTheDeadline) {
    Route dripping = json(synced(200));
    // The JSON stops inside a string and the server keeps the answer open, so neither the end of
    // the body nor a parse error can finish the fetch.
    dripping.body = R"({"syncedLyrics": "[00:01)";
    dripping.endless = true;
    server.setRoute("/api/get", dripping);
    std::optional<LyricsSource::Outcome> outcome;
    source.fetch(TestTracks::song(), [&](const LyricsSource::Outcome& o) { outcome = o; });
    // Waits for the request to reach the server, so that the deadline strikes a fetch under way.
    // The outcome must still be unset at that point.
    ASSERT_TRUE(pumpUntil(env, [&] { return !server.requests().isEmpty(); }));
    EXPECT_FALSE(outcome);
    // Moves the test's clock by exactly the deadline, so the timeout is reached without waiting
    // for it in real time.
    env.clock().advance(LyricsSource::kDeadlineSeconds);
    ASSERT_TRUE(pumpUntil(env, [&] { return outcome.has_value(); }));
    EXPECT_TRUE(outcome->unreachable);
    EXPECT_TRUE(queries("/api/search").isEmpty());
}

TEST_F(LyricsSourceTest, RedirectsAreHeldToTheEndpointRule) {
    struct Case {
        const char* name;
        QByteArray location;
        bool followed;
    };
    // Plain http is accepted when the target is this machine, whether written as a full URL or as
    // a relative path. On another host it is refused.
    const QList<Case> cases{
        {"to plain http on another host", "http://192.0.2.1/api/get", false},
        {"the same with a port and a query, which stays out of the log", "http://192.0.2.1:8080/api/get?track=Song",
         false},
        {"to this machine", server.baseUrl().toEncoded() + "/moved", true},
        {"a relative hop on this machine", "/moved", true},
    };
    server.setRoute("/moved", json(synced(200)));
    for (const auto& c : cases) {
        log.clear();
        server.clearRequests();
        Route redirect = status(302);
        redirect.headers.append({"Location", c.location});
        server.setRoute("/api/get", redirect);
        const auto outcome = run(TestTracks::song());
        // A refused redirect counts as unreachable and not as "no lyrics", so the track will be
        // tried again.
        EXPECT_EQ(outcome.unreachable, !c.followed) << c.name;
        EXPECT_EQ(outcome.lyrics.has_value(), c.followed) << c.name;
        if (c.followed) {
            EXPECT_TRUE(log.isEmpty()) << c.name;
            continue;
        }
        ASSERT_EQ(log.size(), 1) << c.name;
        const QUrl to(QString::fromLatin1(c.location));
        // Both ends are logged without path and query, so the track title stays out of the log. A
        // port is kept: the second case ends in ":8080".
        const QString expected = "network: refused a redirect from " + server.baseUrl().toString() + " to " +
                                 to.adjusted(QUrl::RemovePath | QUrl::RemoveQuery).toString() +
                                 " (only https, or http to this machine)";
        EXPECT_EQ(log[0].toStdString(), expected.toStdString()) << c.name;
        // As after other failures of the exact query, no search follows the refusal.
        EXPECT_TRUE(queries("/api/search").isEmpty()) << c.name;
    }
}
