/*
 * One scripted run of the program does all the work, and the test then only reads what it left
 * behind: labelled state snapshots, the log, the error output and the files under the test's home.
 * The script's "state" events name the snapshots, so a label must be spelled the same in the
 * script and in the checks. The secrets are spliced into the script and later searched for in the
 * leftovers, which is why both halves share the same constants.
 */
#include "support/ScenarioRun.h"
#include "support/TestHost.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QMap>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

// A whole Spotify login through the harness: the program opens the authorize
// address, the simulated browser comes back with a code, the tokens come
// from a loopback accounts service and the like from a loopback web API.

namespace {

const QByteArray kAccess = "ACCESS-tok-7f3a9e";
const QByteArray kRefresh = "REFRESH-tok-91bc44";
const QByteArray kCode = "CODE-abc-123456";

// The services are set up at 0, before the player launches at 0.5, and each snapshot sits between
// two actions: the login starts at 3, "waiting" is taken at 3.5, and the code arrives at 4. The
// forged callback comes at 6, when the login has already ended, so it meets a session and not a
// pending login.
const QByteArray kScenario = R"({"events": [
    {"at": 0, "event": "webService", "name": "spotifyAccounts", "routes": {"/api/token": {"body":
        {"access_token": ")" +
                             kAccess + R"(", "refresh_token": ")" + kRefresh + R"(", "expires_in": 3600}}}},
    {"at": 0, "event": "webService", "name": "spotifyApi", "routes": {"/v1/me/library/contains": {"body": [true]}}},
    {"at": 0, "event": "lyricsService", "routes": {"/api/get": {"status": 404}, "/api/search": {"body": []}}},
    {"at": 0.5, "event": "launch", "app": "com.spotify.client"},
    {"at": 0.5, "event": "permission", "app": "com.spotify.client", "answer": "granted"},
    {"at": 0.5, "event": "modes", "player": "spotify", "repeat": true},
    {"at": 1, "event": "queue", "player": "spotify", "tracks": [{"id": "spotify:track:4uLU6hMCjMI75M1A2tKUQC",
        "title": "Night Drive", "artist": "The Lanterns", "duration": 214}], "playing": true},
    {"at": 2, "event": "state", "label": "logged out"},
    {"at": 3, "event": "spotifyLogin", "clientID": "  client-1 "},
    {"at": 3.5, "event": "state", "label": "waiting"},
    {"at": 4, "event": "authorize", "code": ")" +
                             kCode + R"("},
    {"at": 5, "event": "state", "label": "logged in"},
    {"at": 6, "event": "url", "url": "halvane://spotify-callback?code=forged&state=guess"},
    {"at": 6.5, "event": "state", "label": "forged"},
    {"at": 7, "event": "spotifyLogout"},
    {"at": 7.5, "event": "state", "label": "logged out again"}]})";

// A repeated label would keep only its last snapshot, so the labels in the script have to be
// unique.
QMap<QString, QJsonObject> byLabel(const ScenarioRun& run) {
    QMap<QString, QJsonObject> states;
    for (const auto& state : run.states) states[state["label"].toString()] = state;
    return states;
}

QJsonObject media(const QJsonObject& state, const char* part) { return state["media"].toObject()[part].toObject(); }

}  // namespace

TEST(SpotifyLoginScenario, LogsInLooksTheLikeUpAndLeavesNoSecretBehind) {
    TestHost env;
    const ScenarioRun run = ScenarioRun::start(env.home(), kScenario);
    auto states = byLabel(run);
    // The last label stands for the whole script having run. Stopping here matters because
    // operator[] on the map would quietly insert empty objects for the missing snapshots.
    ASSERT_TRUE(states.contains("logged out again")) << run.errors.toStdString();

    EXPECT_EQ(media(states["logged out"], "spotify"), (QJsonObject{{"isLoggedIn", false}, {"status", ""}}));
    // Whole objects are compared, so an unexpected extra key fails as well. The script's "repeat":
    // true shows up as "all".
    EXPECT_EQ(media(states["logged out"], "modes"), (QJsonObject{{"shuffle", false},
                                                                 {"repeat", "all"},
                                                                 {"canRepeatOne", false},
                                                                 {"favourite", false},
                                                                 {"canFavourite", false}}));

    EXPECT_EQ(media(states["waiting"], "spotify")["status"], "Waiting for Spotify…");
    const QJsonArray opened = states["waiting"]["opened"].toArray();
    ASSERT_EQ(opened.size(), 1);
    const QUrl authorize(opened[0].toString());
    EXPECT_EQ(authorize.path(), "/authorize");
    const QUrlQuery query(authorize);
    EXPECT_EQ(query.queryItemValue("client_id"), "client-1") << "stored trimmed";
    // A 32-byte SHA-256 digest in base64url without padding takes 43 characters: 256 bits at 6
    // bits each, rounded up.
    EXPECT_EQ(query.queryItemValue("code_challenge").size(), 43);

    EXPECT_EQ(media(states["logged in"], "spotify"), (QJsonObject{{"isLoggedIn", true}, {"status", "Logged in."}}));
    // The true comes from the [true] that the loopback library route answers; before the login the
    // same field was false.
    EXPECT_EQ(media(states["logged in"], "modes")["favourite"], true);
    EXPECT_EQ(media(states["logged in"], "modes")["canFavourite"], true);

    EXPECT_EQ(media(states["forged"], "spotify"), (QJsonObject{{"isLoggedIn", true}, {"status", "Logged in."}}));
    EXPECT_EQ(media(states["logged out again"], "spotify"),
              (QJsonObject{{"isLoggedIn", false}, {"status", "Logged out."}}));
    EXPECT_EQ(media(states["logged out again"], "modes")["canFavourite"], false);

    EXPECT_EQ(run.log.filter("spotify: login succeeded").size(), 1);
    EXPECT_TRUE(run.log.filter("spotify: login callback ignored").isEmpty()) << "no login was under way then";

    // The tokens and the code stay out of every file the run left, the log,
    // the settings and the state lines among them; only the scenario itself,
    // which the test wrote, holds them.
    int files = 0;
    QDirIterator it(env.home(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path == env.home() + "/scenario.json") continue;
        QFile file(path);
        // An unreadable file stops the test, since skipping it would leave it unsearched.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = file.readAll();
        ++files;
        for (const QByteArray& secret : {kAccess, kRefresh, kCode})
            EXPECT_FALSE(bytes.contains(secret)) << secret.toStdString() << " in " << path.toStdString();
    }
    EXPECT_TRUE(QFile::exists(env.home() + "/Library/Keychains/Brimvale/items.json")) << "the login went through it";
    EXPECT_GT(files, 3) << "the log, the settings and the state lines were looked at";
    // The error output is a string held by the run, not a file met in the walk, so it is searched
    // separately.
    for (const QByteArray& secret : {kAccess, kRefresh, kCode}) EXPECT_FALSE(run.errors.toUtf8().contains(secret));
}
