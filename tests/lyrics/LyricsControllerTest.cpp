/*
 * Runs the lyrics controller against an HTTP server on this machine and checks what reaches the
 * model, the disk cache and the log. The fixture points the lrclib endpoint at that server, and a
 * test sets its routes, plays a track and compares the request count and log lines with what it
 * expects. A path without a route answers 404, so a test that sets none sees a service that knows
 * no lyrics. The tests at the end use the cache directly, without controller or server.
 */
#include "base/ScanLog.h"
#include "base/WebEndpoints.h"
#include "lyrics/LyricsCache.h"
#include "lyrics/LyricsController.h"
#include "lyrics/LyricsFetch.h"
#include "platform/scenario/LoopbackHttpServer.h"
#include "support/PumpUntil.h"
#include "support/ResourceLimits.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "support/TestTracks.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// With no body given the answer carries an empty JSON object, so answer(500) differs from a good
// answer by its status and its missing fields.
LoopbackHttpServer::Route answer(int status, const QJsonObject& body = {}) {
    LoopbackHttpServer::Route route;
    route.status = status;
    route.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    route.body = QJsonDocument(body).toJson();
    return route;
}

// Two stamped lines and no word timings, which is why the tests expect two lines and the log says
// "0 with word timings".
const QJsonObject kTimed{{"duration", 200}, {"syncedLyrics", "[00:01]one\n[00:02]two"}};

// A controller against a loopback service, its cache in the test's home.
class LyricsControllerTest : public ::testing::Test {
protected:
    // The server listens first, so the base URL handed to the endpoints is that of a running
    // server. EXPECT is used because an ASSERT cannot return from a constructor.
    LyricsControllerTest() {
        EXPECT_TRUE(server.listen());
        endpoints.redirect(WebService::lrclib, server.baseUrl());
    }

    // Publishes the track, loads it and waits for the fetch, if one started.
    void play(const NowPlaying& track) {
        // The model must hold the track before the load: an answer for a track that the model no
        // longer shows is dropped, as AnAnswerForAGoneTrackChangesNothing checks.
        model.setNowPlaying(track);
        controller.load(track);
        settle();
    }
    void settle() {
        // A null inFlight() means that no fetch was started, as after a cache hit or for a skipped
        // track, so the wait ends at once. A failed ASSERT here leaves settle() but not the test
        // that called it.
        ASSERT_TRUE(pumpUntil(env, [this] { return !controller.inFlight() || controller.inFlight()->isFinished(); }));
        // Carries out pending deleteLater() calls now, so that objects given up by one load do not
        // linger into the next step of the test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    qsizetype requests() const { return server.requests().size(); }

    // The order of these members matters: the model and endpoints are built from env, and the
    // controller from the model and endpoints. Destruction runs in reverse, so the controller goes
    // before what it refers to.
    TestHost env;
    TestModel model{env};
    LoopbackHttpServer server;
    WebEndpoints endpoints{env.defaults(), [](const QString&) {}};
    LyricsController controller{model, endpoints, LyricsCache::defaultDirectory(), ScanLog::write};
};

}  // namespace

TEST_F(LyricsControllerTest, FetchesOnceThenServesTheCache) {
    server.setRoute("/api/get", answer(200, kTimed));
    const auto track = TestTracks::song();
    play(track);
    ASSERT_TRUE(model.lyrics());
    EXPECT_EQ(model.lyrics()->lines.size(), 2);
    EXPECT_EQ(model.lyrics()->source, "lrclib/get");
    EXPECT_EQ(env.logMessages(),
              QStringList{"lyrics: 2 lines (0 with word timings), synced from lrclib/get for Band — Song"});
    // The readable part of the name is spelled out, while the hash is taken from fileName() as the
    // piece after the last dash. For "music-A-B-C-7ea6896478b410f0.json" that piece is
    // "7ea6896478b410f0.json", extension included.
    const QString file = QDir::homePath() + "/Library/Caches/Brimvale/lyrics/spotify-track-1-" +
                         LyricsCache::fileName(track.trackID).section('-', -1);
    EXPECT_TRUE(QFile::exists(file));
    // Qt's permission flags are hexadecimal digits: 0x0070 covers the group and 0x0007 everyone
    // else. A zero result means that the cache directory is closed to both.
    EXPECT_EQ(QFile::permissions(QFileInfo(file).path()) & 0x0077, 0);

    // From here the service fails, so a second fetch would show up as a request and as another log
    // line. A cache hit causes neither.
    server.setRoute("/api/get", answer(500));
    server.clearRequests();
    const auto shown = model.lyrics();
    play(track);
    EXPECT_EQ(model.lyrics(), shown);
    EXPECT_EQ(requests(), 0);
    EXPECT_EQ(env.logMessages().size(), 1);
}

TEST_F(LyricsControllerTest, RemembersAMissUntilItsFileIsDeleted) {
    const auto track = TestTracks::song();
    play(track);  // 404 everywhere
    EXPECT_FALSE(model.lyrics());
    // One request for the exact match and one for the search. The next play adds none because the
    // miss was stored, and after the file is deleted both are sent again, giving 4.
    EXPECT_EQ(requests(), 2);
    play(track);
    EXPECT_EQ(requests(), 2);
    EXPECT_EQ(env.logMessages(),
              (QStringList{"lyrics: none found for Band — Song", "lyrics: none for Band — Song (cached miss)"}));
    // Removing the file is enough to forget the miss, so the controller must not also remember it
    // in memory.
    ASSERT_TRUE(QFile::remove(controller.cache().path(track.trackID)));
    play(track);
    EXPECT_EQ(requests(), 4);
}

TEST_F(LyricsControllerTest, UnreachableIsLoggedNotCachedAndRetried) {
    // A service in trouble, and one whose answer has changed shape: neither
    // may be remembered as "no lyrics".
    const QList<std::pair<const char*, LoopbackHttpServer::Route>> cases{
        {"503", answer(503)},
        {"fields of the wrong type", answer(200, {{"duration", "200"}, {"syncedLyrics", 1}})},
    };
    for (const auto& [name, route] : cases) {
        server.setRoute("/api/get", route);
        auto track = TestTracks::song();
        // Gives each case its own cache entry. With a shared ID the second case would find the
        // lyrics cached by the first one's retry and never reach its bad answer.
        track.trackID += name;
        const qsizetype seen = env.logMessages().size();
        play(track);
        EXPECT_FALSE(model.lyrics()) << name;
        EXPECT_EQ(env.logMessages().mid(seen), QStringList{"lyrics: LRCLIB unreachable for Band — Song, will retry"})
            << name;
        // Kind::none means that there is no usable entry, unlike Kind::miss, which is a stored "no
        // lyrics" and would stop the retry below.
        EXPECT_EQ(controller.cache().lookup(track.trackID).kind, LyricsCache::Kind::none) << name;
        server.setRoute("/api/get", answer(200, kTimed));
        play(track);
        EXPECT_TRUE(model.lyrics()) << name;
    }
}

// Line breaks in a title or artist become spaces, so text shaped like a log entry of its own
// cannot start a new line. The artist ends in two such characters, which with the separator's own
// space makes the three spaces before the dash.
TEST_F(LyricsControllerTest, ATrackNameWithLineBreaksStaysOnItsOwnLogLine) {
    NowPlaying track = TestTracks::song();
    track.title = "Song\n2026-03-01 08:30:00.000 keys: stopped";
    track.artist = "Band\r\u2028";
    play(track);  // 404 everywhere
    EXPECT_EQ(env.logMessages(),
              QStringList{"lyrics: none found for Band   — Song 2026-03-01 08:30:00.000 keys: stopped"});
}

TEST_F(LyricsControllerTest, AQuickSecondLoadWinsAndTheFirstAnswerIsDropped) {
    server.setRoute("/api/get", answer(200, kTimed));
    auto first = TestTracks::song();
    auto second = TestTracks::song();
    second.trackID = "spotify:track:2";
    second.title = "Other";
    model.setNowPlaying(first);
    // Not play(), which would wait for the answer: the second load has to begin while the first is
    // still in flight.
    controller.load(first);
    play(second);
    ASSERT_TRUE(model.lyrics());
    EXPECT_EQ(controller.cache().lookup(first.trackID).kind, LyricsCache::Kind::none);
    EXPECT_EQ(controller.cache().lookup(second.trackID).kind, LyricsCache::Kind::hit);
    // The first load ends as unreachable, the outcome that a cancelled fetch reports, and so
    // leaves no entry behind. The title "Song" shows that the line belongs to the first track.
    EXPECT_TRUE(env.logMessages().contains("lyrics: LRCLIB unreachable for Band — Song, will retry"));
}

TEST_F(LyricsControllerTest, AnAnswerForAGoneTrackChangesNothing) {
    server.setRoute("/api/get", answer(200, kTimed));
    const auto track = TestTracks::song();
    model.setNowPlaying(track);
    controller.load(track);
    // The track goes away after the request has started. The good answer that follows must be
    // neither shown nor cached.
    model.setNowPlaying(std::nullopt);
    settle();
    EXPECT_FALSE(model.lyrics());
    EXPECT_EQ(controller.cache().lookup(track.trackID).kind, LyricsCache::Kind::none);
}

TEST_F(LyricsControllerTest, SkipsAdsTabsAndUntitledTracks) {
    struct Case {
        const char* name;
        Player player;
        QString title;
        QString trackID;
        // Whether a request is expected. The title "Ad" is skipped for the browser player but is
        // an ordinary title on Spotify.
        bool asks;
    };
    const QList<Case> cases{
        {"browser ad", Player::browser, "Ad", "browser:x#Ad", false},
        {"spotify track titled Ad", Player::spotify, "Ad", "spotify:track:ad", true},
        {"tab without its script", Player::browser, "Song", "browsertab:x#Song", false},
        {"no title", Player::music, "", "music:a||", false},
    };
    for (const auto& c : cases) {
        server.clearRequests();
        auto track = TestTracks::song();
        track.player = c.player;
        track.title = c.title;
        track.trackID = c.trackID;
        // Leftover lyrics from an earlier track: a skipped track must clear them too, not just
        // refrain from asking.
        model.setLyrics(Lyrics::make({LyricLine{}}, false, "old"));
        play(track);
        EXPECT_FALSE(model.lyrics()) << c.name;
        EXPECT_EQ(requests() > 0, c.asks) << c.name;
    }
}

TEST_F(LyricsControllerTest, OddCacheFilesAreFetchedAgainAndReplaced) {
    server.setRoute("/api/get", answer(200, kTimed));
    const auto track = TestTracks::song();
    const QByteArray path = QFile::encodeName(controller.cache().path(track.trackID));
    // The result is ignored because there may be no file yet. unlink() removes a FIFO or a symlink
    // itself, not what the link points to.
    const auto reset = [&] { ::unlink(path.constData()); };
    // Each of these would hurt a plain read: opening a FIFO waits for a writer, the device never
    // reaches its end, and the last file is one byte over the limit.
    const QList<std::pair<const char*, std::function<void()>>> cases{
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(path.constData(), 0600), 0); }},
        {"endless device", [&] { ASSERT_EQ(::symlink("/dev/zero", path.constData()), 0); }},
        {"too large",
         [&] {
             QFile file(QString::fromUtf8(path));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.resize(LyricsCache::kMaxBytes + 1));
         }},
    };
    for (const auto& [name, make] : cases) {
        reset();
        make();
        const qsizetype seen = env.logMessages().size();
        server.clearRequests();
        play(track);
        EXPECT_EQ(requests(), 1) << name;
        ASSERT_TRUE(model.lyrics()) << name;
        const QStringList lines = env.logMessages().mid(seen);
        // One line for the ignored file and one for the fetch that replaced it.
        ASSERT_EQ(lines.size(), 2) << name;
        EXPECT_TRUE(lines[0].startsWith("lyrics: ignoring the cached file spotify-track-1-")) << name;
        struct stat replaced {};
        // lstat() does not follow links, so a regular file here proves that the symlink was
        // replaced and not written through.
        ASSERT_EQ(::lstat(path.constData(), &replaced), 0);
        EXPECT_TRUE(S_ISREG(replaced.st_mode)) << name;
        EXPECT_EQ(controller.cache().lookup(track.trackID).kind, LyricsCache::Kind::hit) << name;
    }
}

TEST_F(LyricsControllerTest, ACacheWriteOnAFullDiskIsLoggedAndKeepsTheOldEntry) {
    const auto track = TestTracks::song();
    play(track);  // 404 everywhere: a remembered miss
    const QString path = controller.cache().path(track.trackID);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    LyricLine line;
    line.text = QString(4000, 'x');
    const qsizetype seen = env.logMessages().size();
    {
        // The limit holds until the end of this block. The entry for "other" fits into 1024 bytes,
        // while the one with a line of 4000 characters does not.
        FileSizeLimit full(1024);
        controller.cache().store(std::nullopt, "other");  // a small entry still fits
        controller.cache().store(Lyrics::make({line}, true, "lrclib/get"), track.trackID);
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(controller.cache().lookup(track.trackID).kind, LyricsCache::Kind::miss);
    const QStringList lines = env.logMessages().mid(seen);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("lyrics: couldn't cache spotify-track-1-"));
    EXPECT_TRUE(lines[0].endsWith("— the cached file is unchanged"));
    // The two files are the track's old entry and the one for "other".
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files).size(), 2);  // no temporary file left
}

TEST(LyricsCache, FileNames) {
    // Separators turn into dashes, and a hash of the ID follows. "a:b" and "a/b" both read "a-b",
    // so the hash alone keeps them apart.
    EXPECT_EQ(LyricsCache::fileName("music:A|B|C"), "music-A-B-C-7ea6896478b410f0.json");
    EXPECT_NE(LyricsCache::fileName("a:b"), LyricsCache::fileName("a/b"));
    const QString long60 = QString(60, 'x');
    // IDs that agree in their first 60 characters must still get different names, however much of
    // the ID the readable part shows.
    EXPECT_NE(LyricsCache::fileName(long60 + "1"), LyricsCache::fileName(long60 + "2"));
    EXPECT_TRUE(LyricsCache::fileName("music:Café|Ünïcode|日本").startsWith("music-Café-Ünïcode-日本-"));
    // The six characters of "../../" become six dashes, so no path separator is left in the name.
    EXPECT_TRUE(LyricsCache::fileName("../../etc/passwd").startsWith("------etc-passwd-"));
}

TEST(LyricsCache, RoundTripsAndReadsLenientlyWhereAllowed) {
    TestHost env;
    const LyricsCache cache(env.home() + "/cache");
    QList<LyricLine> lines(2);
    lines[0].time = 1;
    lines[0].text = "a b";
    lines[0].words = {{"a", 1, 1.5}, {"b", 1.5, 2}};
    lines[1].time = 3;
    lines[1].text = "c";
    const auto lyrics = Lyrics::make(lines, true, "lrclib/get+words");
    cache.store(lyrics, "id");
    // Compares the whole value, word timings included. Storing nullopt under the same ID then
    // turns the hit into a miss.
    EXPECT_EQ(cache.lookup("id").lyrics, lyrics);
    cache.store(std::nullopt, "id");
    EXPECT_EQ(cache.lookup("id").kind, LyricsCache::Kind::miss);

    // Opening for writing empties the old file, and the QFile closes at the end of the lambda, so
    // the text is on disk before the next lookup.
    const auto write = [&](const QByteArray& text) {
        QFile file(cache.path("id"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // Three times but two texts, and no word timings: the entry is read up to the shorter list,
    // giving two lines with empty words.
    write(R"({"found":true,"isSynced":true,"source":"s","times":[1,2,3],"texts":["a","b"]})");
    const auto shorter = cache.lookup("id");
    ASSERT_EQ(shorter.kind, LyricsCache::Kind::hit);
    EXPECT_EQ(shorter.lyrics->lines.size(), 2);
    EXPECT_TRUE(shorter.lyrics->lines[0].words.isEmpty());
    // Broken JSON, missing fields and a "found" of the wrong type count as no entry, not as a
    // miss, so a damaged file cannot pass for "no lyrics".
    for (const QByteArray& bad : {QByteArray("{not json"), QByteArray(R"({"found":true,"isSynced":true})"),
                                  QByteArray(R"({"found":"yes","isSynced":true,"source":"","times":[],"texts":[]})")}) {
        write(bad);
        EXPECT_EQ(cache.lookup("id").kind, LyricsCache::Kind::none) << bad.constData();
    }
    EXPECT_EQ(cache.lookup("absent").kind, LyricsCache::Kind::none);
}
