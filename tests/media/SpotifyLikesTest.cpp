/*
 * Runs the Spotify login, the token refresh and the like requests over HTTP to a loopback server,
 * with a simulated clock, keychain and browser around them. A test sets the routes, starts a call
 * and lets settle() carry requests out and answers back; several tests act in the gap before
 * settle(), by logging out or by asking twice. A login goes from logIn() through the state in the
 * opened address to handleCallback() and the token exchange. The refresh token then rests in the
 * keychain, and the access token serves the like requests until it runs out.
 */
#include "media/SpotifyLikes.h"

#include "base/SettingsKeys.h"
#include "base/WebEndpoints.h"
#include "platform/scenario/LoopbackHttpServer.h"
#include "platform/sim/session/SimKeychain.h"
#include "platform/sim/workspace/SimWorkspace.h"
#include "support/TestHost.h"

#include <QSignalSpy>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// One track in its two accepted spellings: the full URI, and the 22 characters after its prefix.
const QString kTrack = QStringLiteral("spotify:track:4uLU6hMCjMI75M1A2tKUQC");
const QString kBare = QStringLiteral("4uLU6hMCjMI75M1A2tKUQC");
// The 3600 s given here make the access token usable for 3540 s, which the clock steps of 3539 and
// 3541 s below rely on.
const QByteArray kTokens = R"({"access_token":"A1","refresh_token":"R1","expires_in":3600})";
// A like check's answer as seen by a caller that notes whether it came.
const std::optional<std::optional<bool>> kAnsweredNone{std::in_place, std::nullopt};
// std::in_place builds the inner optional. With std::nullopt alone the outer one would be empty,
// which means that no answer came at all.
const std::optional<std::optional<bool>> kAnsweredTrue{std::in_place, true};

// The Spotify link against a real web server on the loopback address,
// reached through the endpoint settings, with the simulated keychain and browser.
struct World {
    // Both services share this one server, and their routes differ by path. The settings must be
    // written before the first request is made.
    World() {
        EXPECT_TRUE(server.listen());
        Settings::spotifyAccountsBaseURL.write(env.defaults(), server.baseUrl().toString());
        Settings::spotifyApiBaseURL.write(env.defaults(), server.baseUrl().toString());
    }

    // Runs the requests in flight and hands their answers back.
    void settle() { env.clock().runPending(); }

    // The last address opened in the browser, and its query.
    QUrl opened() {
        // An empty address when nothing was opened keeps state() usable, as back() must not be
        // called on an empty list.
        const auto& all = env.host().workspace().opened();
        return all.isEmpty() ? QUrl() : all.back();
    }
    QString state() { return QUrlQuery(opened()).queryItemValue("state"); }
    // Takes the query as raw text, so that tests can leave out, shorten or invent the state. It
    // also settles; a test that needs the exchange still in flight calls handleCallback() itself.
    void callback(const QString& query) {
        likes.handleCallback(QUrl("halvane://spotify-callback?" + query));
        settle();
    }
    // A login from the client ID to the tokens, answered with `tokens`.
    void logIn(const QByteArray& tokens = kTokens) {
        // The order matters: without a client ID logIn() opens nothing, state() reads the address
        // that logIn() has just opened, and the token route must stand before callback() settles
        // the exchange. It can be called again in the same World, as each login brings its own
        // state.
        SpotifyLikes::setClientID(env.defaults(), "client-1");
        likes.logIn();
        server.setRoute("/api/token", {200, {{"Content-Type", "application/json"}}, tokens});
        callback("code=C0de&state=" + state());
    }
    std::optional<QString> stored() {
        // Looks into the keychain directly, under the service and user name that `likes` was built
        // with, so it shows what was really kept and not what the object believes.
        const auto secret = env.host().keychain().read({SpotifyLikes::kService, "ada"}, false);
        if (!secret) return std::nullopt;
        return QString::fromUtf8(secret->data(), secret->size());
    }
    std::optional<bool> isSaved(const QString& id) {
        // The outer optional tells whether the callback ran, the inner one what it said. The
        // lambda writes to a local by reference, so the answer has to come within settle(), before
        // this function returns.
        std::optional<std::optional<bool>> answer;
        likes.isSaved(id, [&](std::optional<bool> saved) { answer = saved; });
        settle();
        EXPECT_TRUE(answer.has_value()) << "answered";
        return answer.value_or(std::nullopt);
    }
    bool setSaved(bool saved, const QString& id) {
        // A callback that never runs fails the expectation and is then returned as false, the same
        // value as a refused write.
        std::optional<bool> answer;
        likes.setSaved(saved, id, [&](bool accepted) { answer = accepted; });
        settle();
        EXPECT_TRUE(answer.has_value()) << "answered";
        return answer.value_or(false);
    }
    QStringList newLog() {
        const QStringList all = env.logMessages();
        // With 3 messages seen and 5 logged, mid(3) gives the last two, and logSeen becomes 5 for
        // the next call.
        const QStringList fresh = all.mid(logSeen);
        logSeen = int(all.size());
        return fresh;
    }
    // The requests since the last call, as "METHOD /path?query".
    QStringList newRequests() {
        QStringList out;
        for (const auto& r : server.requests())
            out.append(QString::fromLatin1(r.method) + " " + r.path + (r.rawQuery.isEmpty() ? "" : "?" + r.rawQuery));
        // Clearing means that each request is listed once. A test that also wants headers or
        // bodies must read server.requests() before calling this.
        server.clearRequests();
        return out;
    }

    // Declaration order counts: endpoints is built from env, and likes from both, so they must
    // come in this order. Destruction runs the other way and lets likes go before what it uses.
    TestHost env;
    LoopbackHttpServer server;
    WebEndpoints endpoints{env.defaults(), {}};
    SpotifyLikes likes{{env.clock(), env.defaults(), env.host().keychain(), "ada", env.host().workspace(), endpoints}};
    int logSeen = 0;
};

QMap<QString, QString> formOf(const QByteArray& body) {
    QMap<QString, QString> form;
    // The body is split before anything is decoded, so an encoded & or = inside a value can't
    // break a pair: code=C0de%2B1 gives the key code with C0de+1. Keys are decoded too, as their
    // underscores arrive as %5F. The map sorts its keys, so the order of sending is lost, and a
    // pair without = gets an empty value.
    for (const QByteArray& pair : body.split('&')) {
        const auto parts = pair.split('=');
        form[QUrl::fromPercentEncoding(parts.value(0))] = QUrl::fromPercentEncoding(parts.value(1));
    }
    return form;
}

}  // namespace

TEST(SpotifyLikes, AWholeLoginFromTheClientIDToTheFirstLikeCheck) {
    World w;
    QSignalSpy ended(&w.likes, &SpotifyLikes::loginEnded);
    // A pasted ID often brings blanks along; they are cut off before it is kept.
    SpotifyLikes::setClientID(w.env.defaults(), " \tclient-1  ");
    EXPECT_EQ(SpotifyLikes::clientID(w.env.defaults()), "client-1");
    w.likes.logIn();
    EXPECT_EQ(w.likes.status(), "Waiting for Spotify…");

    // The authorize address: seven items in their order, the state last.
    const QUrl address = w.opened();
    EXPECT_EQ(address.scheme() + "://" + address.authority() + address.path(),
              w.server.baseUrl().toString() + "/authorize");
    const auto items = QUrlQuery(address).queryItems(QUrl::FullyDecoded);
    QStringList keys;
    for (const auto& [key, value] : items) keys.append(key);
    EXPECT_EQ(keys, (QStringList{"client_id", "response_type", "redirect_uri", "code_challenge_method",
                                 "code_challenge", "scope", "state"}));
    const QUrlQuery query(address);
    EXPECT_EQ(query.queryItemValue("client_id"), "client-1");
    EXPECT_EQ(query.queryItemValue("response_type"), "code");
    EXPECT_EQ(query.queryItemValue("code_challenge_method"), "S256");
    const QString challenge = query.queryItemValue("code_challenge");
    // SHA-256 gives 32 bytes, which take 44 characters in Base64 with one = of padding; the URL
    // form drops the padding and leaves 43.
    EXPECT_EQ(challenge.size(), 43);
    EXPECT_EQ(w.state().size(), SpotifyLikes::kStateLength);
    // The decoded items can't show how the address was encoded. In the raw query the colon and
    // slashes of the redirect address stay plain, and the space between the scopes is %20, not a
    // plus sign.
    const QString raw = address.query(QUrl::FullyEncoded);
    EXPECT_TRUE(raw.contains("redirect_uri=halvane://spotify-callback&")) << raw.toStdString();
    EXPECT_TRUE(raw.contains("scope=user-library-read%20user-library-modify&")) << raw.toStdString();
    EXPECT_TRUE(w.server.requests().isEmpty()) << "the browser opens it, not the program";

    // The browser comes back; the code is exchanged with the verifier.
    w.server.setRoute("/api/token", {200, {}, kTokens});
    // The code arrives encoded, is decoded to C0de+1 and must be encoded again for the form. A
    // plus sign that went out bare would be read as a space.
    w.callback("code=C0de%2B1&state=" + w.state());
    const auto requests = w.server.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/api/token");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
    const auto form = formOf(requests[0].body);
    EXPECT_EQ(form.keys(), (QStringList{"client_id", "code", "code_verifier", "grant_type", "redirect_uri"}));
    EXPECT_EQ(form["client_id"], "client-1");
    EXPECT_EQ(form["grant_type"], "authorization_code");
    EXPECT_EQ(form["code"], "C0de+1");
    EXPECT_EQ(form["redirect_uri"], "halvane://spotify-callback");
    EXPECT_EQ(form["code_verifier"].size(), SpotifyLikes::kVerifierLength);
    // The address carried only the hash; the verifier itself first leaves the program here.
    // Hashing it must give the challenge from the address, or Spotify would refuse the code.
    EXPECT_EQ(SpotifyLikes::challenge(form["code_verifier"]), challenge) << "the verifier of that challenge";
    EXPECT_TRUE(requests[0].body.contains("redirect%5Furi=halvane%3A%2F%2Fspotify%2Dcallback"));
    w.server.clearRequests();

    EXPECT_EQ(w.likes.status(), "Logged in.");
    EXPECT_TRUE(w.likes.isLoggedIn());
    EXPECT_EQ(ended.size(), 1);
    EXPECT_EQ(ended.front().front().toBool(), true);
    EXPECT_EQ(w.newLog(), QStringList{"spotify: login succeeded"});
    // The refresh token is in the keychain, under this user, with its label.
    EXPECT_EQ(w.stored(), "R1");
    EXPECT_EQ(w.env.host().keychain().attributes({SpotifyLikes::kService, "ada"}),
              (Keychain::Attributes{"Halvane — Spotify", Keychain::Access{"Halvane — Spotify"}}));

    // The like check uses the access token from the exchange, no further token request.
    w.server.setRoute("/v1/me/library/contains", {200, {}, "[true]"});
    EXPECT_EQ(w.isSaved(kTrack), true);
    const auto check = w.server.requests();
    ASSERT_EQ(check.size(), 1);
    EXPECT_EQ(check[0].method, "GET");
    EXPECT_EQ(check[0].rawQuery, "uris=" + kTrack);
    EXPECT_EQ(check[0].header("Authorization"), "Bearer A1");
    EXPECT_TRUE(w.newLog().isEmpty());

    // A second arrival of the same callback is no login any more, and says
    // nothing about the account.
    w.callback("code=C0de&state=" + QUrlQuery(address).queryItemValue("state"));
    // The first exchange used the state up. The one request counted below is the like check from
    // above; a second exchange would make it two.
    EXPECT_EQ(w.likes.status(), "Logged in.");
    EXPECT_EQ(w.server.requests().size(), 1);
}

TEST(SpotifyLikes, EachFailureOfTheLoginHasItsStatusAndLog) {
    // Two kinds of failure. An answer that can't be used at all, by its status, its form or a
    // closed connection, points the user to the client ID and redirect URI. A proper object that
    // lacks either token gets the other sentence and the log line "login failed". A refresh token
    // without an access token is no login either.
    const QString couldnt = "Couldn't finish the login. Check the client ID and the redirect URI.";
    const struct {
        const char* name;
        // The trailing true in the "closed" case ends the connection without an HTTP response.
        LoopbackHttpServer::Route token;
        QString status;
        QStringList log;
        bool loggedIn;
    } cases[] = {
        {"refused",
         {400, {}, R"({"error":"invalid_grant"})"},
         couldnt,
         {"spotify: token endpoint returned HTTP 400"},
         false},
        {"not an object", {200, {}, R"(["A1"])"}, couldnt, {}, false},
        {"not JSON", {200, {}, "<html>"}, couldnt, {}, false},
        {"closed", {200, {}, {}, 0, true}, couldnt, {}, false},
        {"no refresh token",
         {200, {}, R"({"access_token":"A1","expires_in":3600})"},
         "Spotify didn't send a token back.",
         {"spotify: login failed"},
         false},
        {"no access token",
         {200, {}, R"({"refresh_token":"R1"})"},
         "Spotify didn't send a token back.",
         {"spotify: login failed"},
         false},
    };
    for (const auto& c : cases) {
        // A World for each case, so that no token, status or log line carries over to the next.
        World w;
        SpotifyLikes::setClientID(w.env.defaults(), "client-1");
        w.likes.logIn();
        w.server.setRoute("/api/token", c.token);
        w.callback("code=C0de&state=" + w.state());
        EXPECT_EQ(w.likes.status(), c.status) << c.name;
        EXPECT_EQ(w.newLog(), c.log) << c.name;
        EXPECT_EQ(w.likes.isLoggedIn(), c.loggedIn) << c.name;
    }
}

TEST(SpotifyLikes, TheBrowsersOwnAnswersBeforeAnyExchange) {
    World w;
    // No client ID (blanks only are none): nothing opens.
    SpotifyLikes::setClientID(w.env.defaults(), " \t ");
    EXPECT_EQ(Settings::spotifyClientID.value(w.env.defaults()), "");
    w.likes.logIn();
    EXPECT_EQ(w.likes.status(), "Paste your client ID first.");
    EXPECT_TRUE(w.env.host().workspace().opened().isEmpty());

    SpotifyLikes::setClientID(w.env.defaults(), "client-1");
    w.likes.logIn();
    // Taken once and used for all three callbacks: neither the error nor the missing code uses the
    // state up.
    const QString state = w.state();
    // An error together with a code is an error; the login stays under way.
    w.callback("error=access_denied&code=C0de&state=" + state);
    // Spotify's reason is shown because the state matches. Without a matching state such text
    // never reaches the status.
    EXPECT_EQ(w.likes.status(), "Spotify said: access_denied");
    EXPECT_EQ(w.newLog(), QStringList{"spotify: login refused — access_denied"});
    w.callback("error=&state=" + state);
    EXPECT_EQ(w.likes.status(), "That login didn't come back with a code.") << "an empty error is none";
    EXPECT_TRUE(w.newLog().isEmpty());
    EXPECT_TRUE(w.server.requests().isEmpty());

    // The verifier survived both: a code now finishes the login.
    w.server.setRoute("/api/token", {200, {}, kTokens});
    w.callback("code=C0de&state=" + state);
    EXPECT_EQ(w.likes.status(), "Logged in.");
}

// Any page can open halvane://spotify-callback: only the browser coming back
// from this login, with its state, is heard.
TEST(SpotifyLikes, ForgedCallbacksChangeNothingOnceALoginStandsOrRuns) {
    World w;
    w.server.setRoute("/api/token", {200, {}, kTokens});
    w.callback("code=evil&state=whatever");
    // With no login under way and none standing, a callback may change the status, but only to
    // this fixed sentence.
    EXPECT_EQ(w.likes.status(), "That login didn't come back with a code.");
    w.callback("error=Your%20account%20is%20closed");
    EXPECT_EQ(w.likes.status(), "That login didn't come back with a code.") << "no forged text in the status";
    EXPECT_TRUE(w.newLog().isEmpty()) << "no login was under way";

    SpotifyLikes::setClientID(w.env.defaults(), "client-1");
    w.likes.logIn();
    const QString state = w.state();
    // The state is missing, empty, cut short, one character too long or guessed, with a code, an
    // error or neither. The cut and the lengthened one show that the whole string must match, not
    // just its beginning.
    const QString forged[] = {
        "code=evil",
        "code=evil&state=",
        "code=evil&state=" + state.left(31),
        "code=evil&state=" + state + "x",
        "error=Your%20account%20is%20closed&state=guess",
        "state=guess",
    };
    for (const QString& query : forged) w.callback(query);
    EXPECT_EQ(w.likes.status(), "Waiting for Spotify…") << "the login is still under way";
    // Six queries, six equal lines: while a login runs, each rejected callback is logged once and
    // leaves the state and verifier in place.
    EXPECT_EQ(w.newLog(), QStringList(std::size(forged), "spotify: login callback ignored — state doesn't match"));
    EXPECT_TRUE(w.server.requests().isEmpty());
    EXPECT_FALSE(w.likes.isLoggedIn());

    // The real answer still finishes the login, and no forgery undoes its status.
    w.callback("code=C0de&state=" + state);
    EXPECT_EQ(w.likes.status(), "Logged in.");
    EXPECT_EQ(w.newLog(), QStringList{"spotify: login succeeded"});
    for (const QString& query : forged) w.callback(query);
    // Even the right state is worth nothing after its code was exchanged. With a login standing,
    // callbacks are dropped without a log line or a change of status.
    w.callback("code=evil&state=" + state);
    EXPECT_EQ(w.likes.status(), "Logged in.");
    EXPECT_TRUE(w.likes.isLoggedIn());
    EXPECT_TRUE(w.newLog().isEmpty()) << "no login was under way";
}

TEST(SpotifyLikes, OnlyTheLastLoginsVerifierAndStateCount) {
    World w;
    SpotifyLikes::setClientID(w.env.defaults(), "client-1");
    w.likes.logIn();
    const QString first = w.state();
    const QString firstChallenge = QUrlQuery(w.opened()).queryItemValue("code_challenge");
    // Starting again replaces both the state and the verifier, so the address opened first no
    // longer leads to a login.
    w.likes.logIn();
    const QString second = w.state();
    EXPECT_NE(first, second);
    w.server.setRoute("/api/token", {200, {}, kTokens});
    w.callback("code=C0de&state=" + first);
    // The old state is turned away before any exchange, and the second login stays under way for
    // the callback that follows.
    EXPECT_TRUE(w.server.requests().isEmpty());
    w.callback("code=C0de&state=" + second);
    ASSERT_EQ(w.server.requests().size(), 1);
    const QString verifier = formOf(w.server.requests()[0].body)["code_verifier"];
    // opened() still gives the second address, so the verifier sent must hash to the second
    // challenge.
    EXPECT_EQ(SpotifyLikes::challenge(verifier), QUrlQuery(w.opened()).queryItemValue("code_challenge"));
    EXPECT_NE(SpotifyLikes::challenge(verifier), firstChallenge);
}

// The login tests compare challenge() with the program's own output, where a consistent mistake
// would go unseen. A known pair from outside rules that out.
TEST(SpotifyLikes, TheChallengeIsRfc7636S256) {
    // RFC 7636, appendix B.
    EXPECT_EQ(SpotifyLikes::challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(SpotifyLikes, RandomStringsUseTheWholeAlphabetEvenly) {
    const QString alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
    QMap<QChar, int> counts;
    // 200 strings of 66 characters are 13,200 draws over an alphabet of 66, so 200 for each
    // character. The spread to expect is about 14, which puts the limits of 120 and 280 more than
    // five spreads away: an even generator practically never fails here.
    constexpr int kDraws = 200;
    for (int i = 0; i < kDraws; ++i) {
        const QString s = SpotifyLikes::randomString(66);
        ASSERT_EQ(s.size(), 66);
        for (const QChar c : s) ++counts[c];
    }
    EXPECT_EQ(counts.size(), alphabet.size()) << "every character comes up, and nothing else";
    for (const QChar c : alphabet) {
        // 200 expected each; a biased mapping of the bytes (by modulo) would
        // give some characters about 300.
        EXPECT_GT(counts[c], 120) << QString(c).toStdString();
        EXPECT_LT(counts[c], 280) << QString(c).toStdString();
    }
    EXPECT_EQ(SpotifyLikes::randomString(0), "");
}

TEST(SpotifyLikes, FormBodiesLeaveOnlyLettersAndDigits) {
    EXPECT_EQ(SpotifyLikes::formBody({{"grant_type", "authorization_code"}}), "grant%5Ftype=authorization%5Fcode");
    // Even the hyphen, dot and tilde, which a URL may carry as they are, are encoded. A space is
    // %20, and é becomes the two bytes of its UTF-8 form. The pairs keep the order they were given
    // in.
    EXPECT_EQ(SpotifyLikes::formBody({{"a", "x-y.z~1 2"}, {"b", "é/:&="}}), "a=x%2Dy%2Ez%7E1%202&b=%C3%A9%2F%3A%26%3D");
}

TEST(SpotifyLikes, TheAccessTokenLastsUntilAMinuteBeforeItsExpiry) {
    // The result is the given time less 60 s, but at least 60: 121 gives 61, 120 gives 60, and 30
    // or -5 are lifted to 60. A missing value or a string counts as 3600, even the string "3600",
    // and gives 3540.
    const struct {
        QJsonValue expiresIn;
        double seconds;
    } cases[] = {
        {3600, 3540}, {30, 60}, {120, 60}, {121, 61}, {QJsonValue(), 3540}, {"3600", 3540}, {-5, 60},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpotifyLikes::lifetime(c.expiresIn), c.seconds) << c.expiresIn.toVariant().toString().toStdString();
}

TEST(SpotifyLikes, AnExpiredAccessTokenIsRefreshedFromTheKeychain) {
    World w;
    w.logIn();
    w.server.clearRequests();
    w.server.setRoute("/v1/me/library/contains", {200, {}, "[false]"});
    // One second short of the 3540 s, so the check goes out with the token from the login and
    // without a token request.
    w.env.clock().advance(3539);
    EXPECT_EQ(w.isSaved(kTrack), false);
    EXPECT_EQ(w.newRequests(), QStringList{"GET /v1/me/library/contains?uris=" + kTrack});

    // Past 3540 s the refresh token buys a new access token; Spotify keeps
    // the refresh token it has (none in the answer), and so do we.
    w.env.clock().advance(2);
    w.server.setRoute("/api/token", {200, {}, R"({"access_token":"A2","expires_in":30})"});
    EXPECT_EQ(w.isSaved(kTrack), false);
    const auto requests = w.server.requests();
    // The refresh has to come first, as the check waits for the new token it carries.
    ASSERT_EQ(requests.size(), 2);
    // The whole form is compared, so a field too many fails as well as a missing one.
    EXPECT_EQ(
        formOf(requests[0].body),
        (QMap<QString, QString>{{"client_id", "client-1"}, {"grant_type", "refresh_token"}, {"refresh_token", "R1"}}));
    EXPECT_EQ(requests[1].header("Authorization"), "Bearer A2");
    w.server.clearRequests();
    EXPECT_EQ(w.stored(), "R1");
    EXPECT_TRUE(w.likes.isLoggedIn());

    // A 30 s token is still used for 60 s.
    w.env.clock().advance(59);
    // 30 s less a minute is below the floor, so 60 s apply: at 59 s the check is the only request,
    // and 2 s later, at 61 s, a refresh is due.
    w.isSaved(kTrack);
    EXPECT_EQ(w.newRequests().size(), 1);

    // A refused refresh leaves the login; the check answers nothing.
    w.env.clock().advance(2);
    w.server.setRoute("/api/token", {401, {}, R"({"error":"invalid_grant"})"});
    EXPECT_EQ(w.isSaved(kTrack), std::nullopt);
    // The like check itself is not sent: without an access token it ends at the refused refresh.
    EXPECT_EQ(w.newRequests(), QStringList{"POST /api/token"});
    // The refusal costs this one answer, not the login. The user stays logged in, and a later call
    // can try the refresh again.
    EXPECT_TRUE(w.likes.isLoggedIn());
    EXPECT_EQ(w.newLog().back(), "spotify: token endpoint returned HTTP 401");
}

// Spotify rotates refresh tokens: a second refresh with the same token could
// be refused, so every caller waits for the one in flight.
TEST(SpotifyLikes, CallersOfAnExpiredTokenShareOneRefresh) {
    World w;
    w.logIn();
    w.server.clearRequests();
    w.server.setRoute("/v1/me/library/contains", {200, {}, "[true]"});
    w.server.setRoute("/v1/me/library", {200, {}, {}});
    std::optional<std::optional<bool>> saved;
    std::optional<bool> accepted;
    // Both calls are made before settle(), so the second finds the refresh of the first still in
    // flight. The resets keep an answer from the round before from passing as a new one.
    const auto askBoth = [&] {
        saved.reset();
        accepted.reset();
        w.likes.isSaved(kTrack, [&](std::optional<bool> answer) { saved = answer; });
        w.likes.setSaved(true, kTrack, [&](bool answer) { accepted = answer; });
        w.settle();
    };

    // One second past the 3540 s, so both callers find the token expired.
    w.env.clock().advance(3541);
    w.server.setRoute("/api/token", {200, {}, R"({"access_token":"A2","refresh_token":"R2","expires_in":3600})"});
    askBoth();
    EXPECT_EQ(saved, kAnsweredTrue);
    EXPECT_EQ(accepted, true);
    const auto requests = w.server.requests();
    // Three requests and not four: one refresh, then the two waiting calls in the order they were
    // made, each with the new token.
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(formOf(requests[0].body)["refresh_token"], "R1");
    EXPECT_EQ(requests[1].header("Authorization"), "Bearer A2");
    EXPECT_EQ(requests[2].header("Authorization"), "Bearer A2");
    EXPECT_EQ(w.newRequests(), (QStringList{"POST /api/token", "GET /v1/me/library/contains?uris=" + kTrack,
                                            "PUT /v1/me/library?uris=" + kTrack}));
    EXPECT_EQ(w.stored(), "R2") << "the one rotated token is kept";

    // A refused refresh answers every waiting caller, and the next caller
    // tries again rather than waiting for it.
    w.env.clock().advance(3541);
    w.server.setRoute("/api/token", {400, {}, R"({"error":"invalid_grant"})"});
    askBoth();
    // Both callers hear back, one with no answer and one with false, and neither of their own
    // requests is sent.
    EXPECT_EQ(saved, kAnsweredNone);
    EXPECT_EQ(accepted, false);
    EXPECT_EQ(w.newRequests(), QStringList{"POST /api/token"});
    w.server.setRoute("/api/token", {200, {}, R"({"access_token":"A3","expires_in":3600})"});
    EXPECT_EQ(w.isSaved(kTrack), true);
    EXPECT_EQ(w.newRequests(), (QStringList{"POST /api/token", "GET /v1/me/library/contains?uris=" + kTrack}));
    // The last answer brought no refresh token, so the one from the rotation before stays.
    EXPECT_EQ(w.stored(), "R2");
}

// The user logs out while Spotify is still answering: what comes back after
// belongs to an account that is gone and must not bring it back.
TEST(SpotifyLikes, AnswersArrivingAfterALogOutChangeNothing) {
    // Unlike the answers for a first login, this one brings a new refresh token, so keeping it by
    // mistake would show in the keychain.
    const QByteArray rotated = R"({"access_token":"A2","refresh_token":"R2","expires_in":3600})";
    {
        SCOPED_TRACE("the code exchange");
        World w;
        QSignalSpy ended(&w.likes, &SpotifyLikes::loginEnded);
        SpotifyLikes::setClientID(w.env.defaults(), "client-1");
        w.likes.logIn();
        w.server.setRoute("/api/token", {200, {}, kTokens});
        // The exchange is sent but not yet answered when the user logs out.
        w.likes.handleCallback(QUrl("halvane://spotify-callback?code=C0de&state=" + w.state()));
        w.likes.logOut();
        w.settle();
        // Logging out doesn't call the request back: it still reaches the server, and only its
        // answer is dropped.
        EXPECT_EQ(w.newRequests(), QStringList{"POST /api/token"});
        EXPECT_FALSE(w.likes.isLoggedIn());
        EXPECT_EQ(w.stored(), std::nullopt);
        EXPECT_EQ(w.likes.status(), "Logged out.");
        // No loginEnded and no log line: for listeners this login neither succeeded nor failed,
        // and "Logged out." remains the status.
        EXPECT_TRUE(ended.isEmpty());
        EXPECT_TRUE(w.newLog().isEmpty());
        EXPECT_EQ(w.isSaved(kTrack), std::nullopt);
        EXPECT_TRUE(w.newRequests().isEmpty()) << "no token was kept";
    }
    {
        SCOPED_TRACE("a login not yet back from the browser");
        World w;
        SpotifyLikes::setClientID(w.env.defaults(), "client-1");
        w.likes.logIn();
        const QString state = w.state();
        w.likes.logOut();
        w.server.setRoute("/api/token", {200, {}, kTokens});
        w.callback("code=C0de&state=" + state);
        // Here no request was out yet. logOut() forgets the state, so the browser's late return is
        // treated as a callback without a login and gets the same fixed sentence.
        EXPECT_EQ(w.likes.status(), "That login didn't come back with a code.");
        EXPECT_TRUE(w.newRequests().isEmpty());
        EXPECT_FALSE(w.likes.isLoggedIn());
    }
    {
        SCOPED_TRACE("a token refresh");
        World w;
        w.logIn();
        w.server.clearRequests();
        w.server.setRoute("/v1/me/library/contains", {200, {}, "[true]"});
        w.env.clock().advance(3541);
        w.server.setRoute("/api/token", {200, {}, rotated});
        std::optional<std::optional<bool>> refreshed;
        // The access token has expired, so this starts a refresh, and the like check waits behind
        // it.
        w.likes.isSaved(kTrack, [&](std::optional<bool> saved) { refreshed = saved; });
        w.likes.logOut();
        w.settle();
        // No like check follows the refresh: the account it was asked for is gone by the time the
        // token arrives.
        EXPECT_EQ(w.newRequests(), QStringList{"POST /api/token"});
        EXPECT_EQ(refreshed, kAnsweredNone) << "answered, with nothing";
        // Keeping R2 would undo the log-out at the next launch, because a stored refresh token
        // counts as being logged in.
        EXPECT_EQ(w.stored(), std::nullopt);
        EXPECT_FALSE(w.likes.isLoggedIn());
        EXPECT_EQ(w.likes.status(), "Logged out.");

        // The next login is heard as any other.
        w.logIn();
        EXPECT_EQ(w.likes.status(), "Logged in.");
        EXPECT_EQ(w.stored(), "R1");
        w.server.clearRequests();
        // Dropping late answers must hold for the old account only: after the new login its token
        // is used straight away, with no refresh.
        EXPECT_EQ(w.isSaved(kTrack), true);
        EXPECT_EQ(w.newRequests(), QStringList{"GET /v1/me/library/contains?uris=" + kTrack});
    }
    {
        SCOPED_TRACE("a like check");
        World w;
        w.logIn();
        w.server.clearRequests();
        w.server.setRoute("/v1/me/library/contains", {200, {}, "[true]"});
        std::optional<std::optional<bool>> checked;
        w.likes.isSaved(kTrack, [&](std::optional<bool> saved) { checked = saved; });
        // The token is still valid, so the check is already on its way without a refresh. Its
        // [true] comes back after the log-out and is handed on as no answer, so that the caller
        // isn't left waiting.
        w.likes.logOut();
        w.settle();
        EXPECT_EQ(w.newRequests(), QStringList{"GET /v1/me/library/contains?uris=" + kTrack});
        EXPECT_EQ(checked, kAnsweredNone) << "the account's like is no one's now";
    }
}

TEST(SpotifyLikes, BareIDs) {
    // Two forms are accepted. After the prefix spotify:track: the rest is taken as it stands, even
    // when it is empty, which is still a value and not std::nullopt. Without a prefix it must be
    // exactly 22 ASCII letters and digits, so 21, 23, a hyphen or an é are turned down, and so are
    // the other kinds of Spotify URI.
    const struct {
        QString id;
        std::optional<QString> bare;
    } cases[] = {
        {kTrack, kBare},
        {kBare, kBare},
        {"spotify:track:", QString()},
        {"spotify:track:anything at all", "anything at all"},
        {"spotify:episode:4uLU6hMCjMI75M1A2tKUQC", std::nullopt},
        {"spotify:media:4uLU6hMCjMI75M1A2tKUQC", std::nullopt},
        {"spotify:local:Band:Album:Song:200", std::nullopt},
        {"spotify:ad:4uLU6hMCjMI75M1A2tKUQC", std::nullopt},
        {"4uLU6hMCjMI75M1A2tKUQ", std::nullopt},    // 21
        {"4uLU6hMCjMI75M1A2tKUQCx", std::nullopt},  // 23
        {"4uLU6hMCjMI75M1A2tKU-C", std::nullopt},
        {"4uLU6hMCjMI75M1A2tKUQé", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SpotifyLikes::bareID(c.id), c.bare) << c.id.toStdString();
}

TEST(SpotifyLikes, LikeChecksAnswerOnlyAListOfBooleans) {
    // The body decides, not the status: a list of booleans counts even with a 500, and its first
    // entry is the answer, so [false,true] gives false. An empty list gives no answer and no log
    // line. Whatever else arrives is logged with its status, which explains a failure reported as
    // HTTP 200.
    const struct {
        const char* name;
        LoopbackHttpServer::Route route;
        std::optional<bool> answer;
        QStringList log;
    } cases[] = {
        {"liked", {200, {}, "[true]"}, true, {}},
        {"not liked", {200, {}, "[false,true]"}, false, {}},
        {"empty", {200, {}, "[]"}, std::nullopt, {}},
        {"refused", {401, {}, R"({"error":{"status":401}})"}, std::nullopt, {"spotify: like check failed — HTTP 401"}},
        {"a list at any status", {500, {}, "[true]"}, true, {}},
        {"not booleans", {200, {}, R"([1])"}, std::nullopt, {"spotify: like check failed — HTTP 200"}},
        {"no response", {200, {}, {}, 0, true}, std::nullopt, {"spotify: like check failed — no response"}},
    };
    World w;
    w.logIn();
    // Drops what the login logged, and the next line what it requested, so that the first case
    // starts from nothing. One World can serve all the cases because each of them replaces the
    // route and newLog() moves on after each check.
    w.newLog();
    w.server.clearRequests();
    for (const auto& c : cases) {
        w.server.setRoute("/v1/me/library/contains", c.route);
        EXPECT_EQ(w.isSaved(kTrack), c.answer) << c.name;
        EXPECT_EQ(w.newLog(), c.log) << c.name;
    }
    // A bare id asks the same as its track URI; other identifiers ask nothing.
    w.server.clearRequests();
    w.server.setRoute("/v1/me/library/contains", {200, {}, "[true]"});
    EXPECT_EQ(w.isSaved(kBare), true);
    EXPECT_EQ(w.newRequests(), QStringList{"GET /v1/me/library/contains?uris=" + kTrack});
    EXPECT_EQ(w.isSaved("spotify:episode:4uLU6hMCjMI75M1A2tKUQC"), std::nullopt);
    EXPECT_EQ(w.isSaved("spotify:media:abc"), std::nullopt);
    EXPECT_TRUE(w.newRequests().isEmpty());
}

TEST(SpotifyLikes, LikeAndUnlikeWithTheirLines) {
    World w;
    w.logIn();
    w.newLog();
    w.server.clearRequests();
    w.server.setRoute("/v1/me/library", {200, {}, {}});
    // Like and unlike share path and query and differ only in the method, PUT or DELETE. The log
    // names the bare ID, while the request carries the full URI.
    EXPECT_TRUE(w.setSaved(true, kTrack));
    EXPECT_TRUE(w.setSaved(false, kTrack));
    w.server.setRoute("/v1/me/library", {403, {}, R"({"error":{"status":403}})"});
    EXPECT_FALSE(w.setSaved(false, kTrack));
    EXPECT_EQ(w.newLog(), (QStringList{"spotify: liked " + kBare + " — ok", "spotify: unliked " + kBare + " — ok",
                                       "spotify: unliked " + kBare + " — HTTP 403"}));
    const auto requests = w.server.requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].method, "PUT");
    EXPECT_EQ(requests[1].method, "DELETE");
    for (const auto& r : requests) {
        EXPECT_EQ(r.path, "/v1/me/library");
        EXPECT_EQ(r.rawQuery, "uris=" + kTrack);
        EXPECT_EQ(r.header("Authorization"), "Bearer A1");
    }
    w.server.clearRequests();

    // A dropped connection is false and unlogged; a bad identifier asks nothing.
    w.server.setRoute("/v1/me/library", {200, {}, {}, 0, true});
    EXPECT_FALSE(w.setSaved(true, kTrack));
    // A like check without a response is logged; a write without one is told to its caller alone.
    EXPECT_TRUE(w.newLog().isEmpty());
    w.server.clearRequests();
    EXPECT_FALSE(w.setSaved(true, "spotify:episode:x"));
    EXPECT_TRUE(w.server.requests().isEmpty());
}

TEST(SpotifyLikes, ARefusedKeychainWriteKeepsTheTokenBefore) {
    World w;
    w.logIn();
    ASSERT_EQ(w.stored(), "R1");
    w.newLog();
    w.env.host().keychain().setRefusesWrites(true);
    // A second login over a standing one, with a keychain that no longer takes anything new.
    w.logIn(R"({"access_token":"A2","refresh_token":"R2","expires_in":3600})");
    EXPECT_EQ(w.stored(), "R1");
    // The outcome follows from what the keychain holds afterwards: the refused write is logged,
    // but R1 is still there, so the login counts. In the fresh World below nothing is there, and
    // the same answer from Spotify ends as a failure.
    EXPECT_EQ(w.newLog(),
              (QStringList{"spotify: couldn't keep the refresh token in the keychain", "spotify: login succeeded"}));
    EXPECT_TRUE(w.likes.isLoggedIn());

    // With nothing stored before, the login fails as the keychain lost it.
    World fresh;
    fresh.env.host().keychain().setRefusesWrites(true);
    fresh.logIn();
    EXPECT_EQ(fresh.likes.status(), "Spotify didn't send a token back.");
    EXPECT_FALSE(fresh.likes.isLoggedIn());
    EXPECT_EQ(fresh.newLog(),
              (QStringList{"spotify: couldn't keep the refresh token in the keychain", "spotify: login failed"}));
}

TEST(SpotifyLikes, LogOutForgetsTheAccountAndAStoredTokenMeansLoggedIn) {
    World w;
    w.logIn();
    // Watching starts after the login, so the one signal counted below comes from logOut().
    QSignalSpy out(&w.likes, &SpotifyLikes::loggedOut);
    w.likes.logOut();
    EXPECT_FALSE(w.likes.isLoggedIn());
    EXPECT_EQ(w.likes.status(), "Logged out.");
    EXPECT_EQ(out.size(), 1);
    EXPECT_EQ(w.stored(), std::nullopt);
    w.server.clearRequests();
    EXPECT_EQ(w.isSaved(kTrack), std::nullopt);
    EXPECT_TRUE(w.server.requests().isEmpty()) << "no token, no request";
    EXPECT_EQ(SpotifyLikes::clientID(w.env.defaults()), "client-1") << "the client ID stays";

    // A new instance (the next launch) with a stored token is logged in.
    w.env.host().keychain().save({SpotifyLikes::kService, "ada"}, "x", Secret::fromText("R9"), std::nullopt);
    SpotifyLikes next{
        {w.env.clock(), w.env.defaults(), w.env.host().keychain(), "ada", w.env.host().workspace(), w.endpoints}};
    EXPECT_TRUE(next.isLoggedIn());
    // The status belongs to the object and isn't stored, so a new instance has nothing to say
    // although it is logged in.
    EXPECT_EQ(next.status(), "");
}
