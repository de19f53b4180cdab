/*
 * Checks MusicSource against a simulated Music player: what it reads as the current track and
 * modes, which cover bytes it writes to its cache folder, and which commands it sends. Several
 * tests are tables whose cases each get a fresh World, so no queue, permission or log line carries
 * over. A case prepares the player, asks the source through background(), and compares the answer
 * together with the log or the player's recorded calls. Covers take the longest path: the
 * identifier must match the current track, the bytes are chosen from its first artwork, and the
 * file is named by artworkFileName.
 */
#include "media/sources/MusicSource.h"

#include "platform/players/PlayerScripting.h"
#include "support/TestPlayers.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using Member = SimPlayer::Member;

// With the default name, the artist, title and album here add up to the identifier in kFirst, so
// the two have to be changed together. The half second in the duration would show any rounding.
SimTrack song(const QString& name = "First Song") {
    SimTrack t;
    t.title = name;
    t.artist = "The Band";
    t.album = "Debut";
    t.duration = 180.5;
    return t;
}

// Fills only the first candidate, the raw data, and leaves the data member without an answer.
SimTrack::Artwork raw(ScriptingValue value) { return {value, std::nullopt}; }

// Encodes the image the way the source is expected to, so the written file can be compared byte
// for byte.
QByteArray pngOf(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The source gets the Caches folder of the test's own home, so the covers it writes stay inside
// the test's environment.
struct World : TestPlayers {
    MusicSource source{scripting(), env.clock(), permission(), env.home() + "/Library/Caches"};

    QString folder() const { return env.home() + "/Library/Caches/Brimvale/MusicArtwork"; }
    std::optional<QUrl> artwork(const QString& trackID) {
        return background([&] { return source.artworkURL(trackID); });
    }
    // A file that cannot be opened reads as empty bytes, which then fails the comparison with the
    // expected content.
    static QByteArray read(const QUrl& url) {
        QFile file(url.toLocalFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// The form is music:artist|title|album, with the separators kept even when a part is empty.
const QString kFirst = "music:The Band|First Song|Debut";

}  // namespace

// Permission is granted and a track is queued, so the missing answers can only come from Music not
// running.
TEST(MusicSource, NothingAnswersWhileMusicIsNotRunning) {
    World w;
    w.answer(w.music(), AppleEvents::kGranted);
    w.music().setQueue({song()}, 0, 0, true, false);
    EXPECT_EQ(w.background([&] { return w.source.snapshot(); }), std::nullopt);
    EXPECT_EQ(w.artwork(kFirst), std::nullopt);
    EXPECT_EQ(w.background([&] { return w.source.modes(); }), std::nullopt);
    // An Apple event can start an application that is not running, so the source has to send
    // nothing at all, and the workspace must show no launch.
    EXPECT_TRUE(w.music().calls().isEmpty());
    EXPECT_TRUE(w.env.host().workspace().launched().isEmpty());
}

// A track without a name counts as no track, while other properties that do not answer only leave
// their fields at the defaults. With the artist and album silent, the identifier shrinks to
// music:|First Song| and the track reads as paused at 0.
TEST(MusicSource, SnapshotReadsTheCurrentTrack) {
    const struct {
        const char* name;
        std::function<void(SimPlayer&)> setUp;
        std::optional<NowPlaying> expected;  // anchoredAt aside
    } cases[] = {
        {"a playing track, duration in seconds", [](SimPlayer& p) { p.seek(20); },
         [] {
             NowPlaying n;
             n.trackID = kFirst;
             n.title = "First Song";
             n.artist = "The Band";
             n.album = "Debut";
             n.duration = 180.5;
             n.isPlaying = true;
             n.position = 20;
             n.player = Player::music;
             return n;
         }()},
        {"an empty name", [](SimPlayer& p) { p.setQueue({song("")}, 0, 0, true, false); }, std::nullopt},
        {"no track", [](SimPlayer& p) { p.stop(); }, std::nullopt},
        {"only the name answers",
         [](SimPlayer& p) {
             for (auto m :
                  {Member::artist, Member::album, Member::duration, Member::playerState, Member::playerPosition})
                 p.setAnswers(m, false);
         },
         [] {
             NowPlaying n;
             n.trackID = "music:|First Song|";
             n.title = "First Song";
             n.player = Player::music;
             return n;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.ready(w.music(), {song()});
        // The case's change comes after ready(), so it alters a player that is already running
        // with a track.
        c.setUp(w.music());
        auto snapshot = w.background([&] { return w.source.snapshot(); });
        // Stops the case when only one side has a value, since both are dereferenced further down.
        ASSERT_EQ(snapshot.has_value(), c.expected.has_value());
        if (!snapshot) continue;
        auto expected = *c.expected;
        // No delay is simulated here, so the clock still shows the moment of the reading.
        expected.anchoredAt = w.env.clock().now();
        EXPECT_EQ(*snapshot, expected);
    }
}

// A reply that takes 1.5 seconds describes some moment between question and answer, and the source
// takes the middle: 750 milliseconds after sending. The simulated track started at 0 and reports
// 0.75, so position and anchor belong to the same moment.
TEST(MusicSource, ASlowPositionIsLoggedAndAnchoredHalfWay) {
    World w;
    w.ready(w.music(), {song()});
    w.music().setLatency(Member::playerPosition, 1.5);
    // Noted before the question, because the simulated delay moves the clock on.
    const QDateTime sent = w.env.clock().now();
    const auto snapshot = w.background([&] { return w.source.snapshot(); });
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(w.env.logMessages(), QStringList{"media: Music took 1.50s to report its position"});
    EXPECT_EQ(snapshot->anchoredAt, sent.addMSecs(750));
    EXPECT_DOUBLE_EQ(snapshot->position, 0.75);
}

// Raw data is tried first and the data member second. A missing answer, a reference to nothing, an
// unexpected type or an empty image moves on to the second; raw data of zero bytes ends the search
// without a cover.
TEST(MusicSource, CoverBytesByKindAndCandidateOrder) {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // Not a complete image, which shows that raw bytes are written as they came, without being
    // decoded.
    const QByteArray jpeg = "\xff\xd8\xff jpeg bytes";
    const QByteArray tiff = "II* tiff bytes";
    // Wraps a value in a function that gives it up only when fetched; an empty optional makes a
    // reference that leads to nothing.
    const auto reference = [](std::optional<ScriptingValue> value) {
        return ScriptingValue{ScriptingValue::Reference{[value] { return value; }}};
    };
    const struct {
        const char* name;
        // Each entry pairs the raw data with the data member, in the order in which they are
        // tried.
        QList<SimTrack::Artwork> artworks;
        // An empty optional means that no cover may be returned and no file left behind.
        std::optional<QByteArray> written;
        QStringList log;
    } cases[] = {
        {"raw data as bytes", {raw({jpeg})}, jpeg, {}},
        {"a descriptor gives its data", {raw({ScriptingValue::Descriptor{tiff}})}, tiff, {}},
        {"an image is written as PNG", {raw({image})}, pngOf(image), {}},
        {"a reference is fetched first", {raw(reference(ScriptingValue{jpeg}))}, jpeg, {}},
        {"a reference to nothing falls to the data member",
         {{reference(std::nullopt), ScriptingValue{tiff}}},
         tiff,
         {}},
        {"an unexpected type is logged and the data member tried",
         {{ScriptingValue{ScriptingValue::Other{"NSAppleEventRecord"}}, ScriptingValue{tiff}}},
         tiff,
         {"media: Music artwork came back as NSAppleEventRecord"}},
        {"an empty image falls to the data member", {{ScriptingValue{QImage()}, ScriptingValue{jpeg}}}, jpeg, {}},
        {"zero bytes of raw data: no cover, the data member untried",
         {{ScriptingValue{QByteArray()}, ScriptingValue{jpeg}}},
         std::nullopt,
         {}},
        {"no raw data, data given", {{std::nullopt, ScriptingValue{jpeg}}}, jpeg, {}},
        {"neither answers", {{std::nullopt, std::nullopt}}, std::nullopt, {}},
        {"no artworks", {}, std::nullopt, {}},
        {"only the first artwork counts", {{std::nullopt, std::nullopt}, raw({jpeg})}, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        SimTrack t = song();
        t.artworks = c.artworks;
        w.ready(w.music(), {t});
        const auto url = w.artwork(kFirst);
        ASSERT_EQ(url.has_value(), c.written.has_value());
        // The log is compared before the branch, so cases without a cover must also stay silent.
        EXPECT_EQ(w.env.logMessages(), c.log);
        if (!url) {
            // The folder may have been created or not, but it must not contain a file.
            EXPECT_FALSE(QDir(w.folder()).exists() && !QDir(w.folder()).isEmpty());
            continue;
        }
        // The colon, the bars and the spaces of the identifier each become a hyphen.
        EXPECT_EQ(*url, QUrl::fromLocalFile(w.folder() + "/music-The-Band-First-Song-Debut.img"));
        EXPECT_EQ(World::read(*url), *c.written);
    }
}

// A cover is handed out only for the track that is current and only with permission already
// granted. An empty title does not prevent it, although a snapshot of the same track would be
// empty.
TEST(MusicSource, ArtworkGuards) {
    const QByteArray jpeg = "\xff\xd8\xff jpeg bytes";
    const struct {
        const char* name;
        qint32 permission;
        QString title;
        QString asked;
        bool written;
    } cases[] = {
        {"the current track", AppleEvents::kGranted, "First Song", kFirst, true},
        {"another track", AppleEvents::kGranted, "First Song", "music:The Band|Second Song|Debut", false},
        {"an empty name still has a cover", AppleEvents::kGranted, "", "music:The Band||Debut", true},
        {"denied", AppleEvents::kDenied, "First Song", kFirst, false},
        {"undecided: never prompts", AppleEvents::kConsentRequired, "First Song", kFirst, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        SimTrack t = song(c.title);
        t.artworks = {raw({jpeg})};
        w.ready(w.music(), {t});
        // Follows ready() so that the case's permission is the one in force when the cover is
        // asked for.
        w.answer(w.music(), c.permission);
        EXPECT_EQ(w.artwork(c.asked).has_value(), c.written);
        // Checked in each case, because a cover fetched in the background must not bring up a
        // consent dialog.
        EXPECT_TRUE(w.env.host().appleEvents().prompts().isEmpty());
    }

    // No Caches folder: no cover.
    World w;
    SimTrack t = song();
    t.artworks = {raw({jpeg})};
    w.ready(w.music(), {t});
    // The track, its cover and the permission are all in order here, so only the empty folder path
    // can explain the missing cover.
    MusicSource homeless(w.scripting(), w.env.clock(), w.permission(), QString());
    EXPECT_EQ(w.background([&] { return homeless.artworkURL(kFirst); }), std::nullopt);
}

TEST(MusicSource, EachRequestRewritesTheFileWholeAndAFailureIsLogged) {
    World w;
    SimTrack t = song();
    t.artworks = {raw({QByteArray("first")})};
    w.ready(w.music(), {t});
    const auto url = w.artwork(kFirst);
    ASSERT_TRUE(url);
    t.artworks = {raw({QByteArray("second cover")})};
    // The same names with a different cover give the same identifier, so the second request lands
    // on the same file and must replace its content.
    w.music().setQueue({t}, 0, 0, true, false);
    EXPECT_EQ(w.artwork(kFirst), url);
    EXPECT_EQ(World::read(*url), "second cover");
    // One entry in the folder shows that the rewriting left no temporary file beside the cover.
    EXPECT_EQ(QDir(w.folder()).entryList(QDir::Files), QStringList{"music-The-Band-First-Song-Debut.img"});

    // A folder where the file should be: the write fails and says why.
    QDir(w.folder()).removeRecursively();
    // A folder with exactly the cover's file name blocks the write without needing special file
    // permissions.
    QDir().mkpath(w.folder() + "/music-The-Band-First-Song-Debut.img");
    EXPECT_EQ(w.artwork(kFirst), std::nullopt);
    const auto log = w.env.logMessages();
    // The single message belongs to the failure, so the two successful writes logged nothing. The
    // assertion also protects the access to the first entry.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith("media: couldn't cache Music artwork — ")) << log[0].toStdString();
}

// Each character that is not kept becomes one hyphen, and neighbouring ones are not merged: in
// T.N.T.| the last dot and the bar give two. The limit case counts 6 + 70 + 4 = 80 characters and
// stays unshortened.
TEST(MusicSource, ArtworkFileNames) {
    const QString x70(70, u'x');
    const struct {
        QString trackID;
        QString name;
    } cases[] = {
        {kFirst, "music-The-Band-First-Song-Debut.img"},
        {"music:A/B|T.N.T.|Live 2", "music-A-B-T-N-T--Live-2.img"},
        // Letters, marks and numbers of every script stay; a decomposed accent
        // is a mark and stays with its letter; symbols and emoji do not.
        {"music:Sigur Rós|Hoppípolla|Takk…", "music-Sigur-Rós-Hoppípolla-Takk-.img"},
        {"music:e\u0301|Ⅻ ٣|♥\U0001F3B5", "music-e\u0301-Ⅻ-٣---.img"},
        {"music:坂本龍一|戦場のメリークリスマス|", "music-坂本龍一-戦場のメリークリスマス-.img"},
        // Exactly 80 characters: kept as they are.
        {"music:" + x70 + "|ab|", "music-" + x70 + "-ab-.img"},
    };
    for (const auto& c : cases) EXPECT_EQ(MusicSource::artworkFileName(c.trackID), c.name) << c.trackID.toStdString();

    // Longer names keep 67 characters and a digest of the whole identifier,
    // so names that agree in their first 80 characters stay apart.
    const QString common = "music:" + QString(90, u'y');
    const QString a = MusicSource::artworkFileName(common + "|A|");
    const QString b = MusicSource::artworkFileName(common + "|B|");
    EXPECT_NE(a, b);
    for (const QString& name : {a, b}) {
        // 67 kept characters, a hyphen, 12 digits of the digest and the 4 characters of .img make
        // 84.
        EXPECT_EQ(name.size(), 84) << name.toStdString();
        // The 67 kept characters are the 6 of the prefix and 61 of the letters; the hyphen follows
        // at index 67, so the digest starts at 68.
        EXPECT_TRUE(name.startsWith("music-" + QString(61, u'y') + "-")) << name.toStdString();
        EXPECT_TRUE(QRegularExpression("^[0-9a-f]{12}\\.img$").match(name.mid(68)).hasMatch()) << name.toStdString();
    }
    // The digest is the first 12 hexadecimal digits of the SHA-256 of the identifier in UTF-8,
    // taken before any character is replaced.
    EXPECT_EQ(a.mid(68, 12),
              QString::fromLatin1(
                  QCryptographicHash::hash((common + "|A|").toUtf8(), QCryptographicHash::Sha256).toHex().left(12)));
    // Cut by characters, never inside one: 100 decomposed letters keep 67 whole ones.
    const QString decomposed = MusicSource::artworkFileName(QString("e\u0301").repeated(100));
    EXPECT_TRUE(decomposed.startsWith(QString("e\u0301").repeated(67) + "-"));
    // Each decomposed letter takes two UTF-16 units in a QString, so 67 letters count as 134. The
    // hyphen, the digest and the ending bring the size to 151.
    EXPECT_EQ(decomposed.size(), 134 + 1 + 12 + 4);
}

// Carries the naming rule through to the disk: if the shortened names were equal, the second cover
// would overwrite the first and both tracks would show it.
TEST(MusicSource, TwoLongTracksAgreeingInTheirFirst80CharactersGetTwoFiles) {
    World w;
    const QString album = QString(90, u'z');
    SimTrack first = song("One");
    SimTrack second = song("Two");
    first.album = second.album = album;
    first.artist = second.artist = album;  // the names differ only after 80 characters
    first.artworks = {raw({QByteArray("cover one")})};
    second.artworks = {raw({QByteArray("cover two")})};
    w.ready(w.music(), {first, second});
    const auto one = w.artwork("music:" + album + "|One|" + album);
    // A cover is given only for the current track, so the player has to move on before the second
    // one is asked for.
    w.music().next();
    const auto two = w.artwork("music:" + album + "|Two|" + album);
    ASSERT_TRUE(one && two);
    EXPECT_NE(*one, *two);
    EXPECT_EQ(World::read(*one), "cover one");
    EXPECT_EQ(World::read(*two), "cover two");
}

TEST(MusicSource, ModesAndRepeatCodes) {
    const struct {
        const char* name;
        qint32 permission;
        std::function<void(SimPlayer&)> setUp;
        // The first field follows shuffling and the fourth the favourite; the third and fifth are
        // true in all the expected values. An empty optional stands for no answer, as without
        // permission.
        std::optional<PlayerModes::Modes> expected;
    } cases[] = {
        {"repeat one, shuffling, a favourite", AppleEvents::kGranted,
         [](SimPlayer& p) {
             p.setRepeat(PlayerScripting::kRepeatOne);
             p.setShuffle(true);
             p.setFavourite(true);
         },
         PlayerModes::Modes{true, PlayerModes::RepeatMode::one, true, true, true}},
        {"repeat all", AppleEvents::kGranted, [](SimPlayer& p) { p.setRepeat(PlayerScripting::kRepeatAll); },
         PlayerModes::Modes{false, PlayerModes::RepeatMode::all, true, false, true}},
        {"another code is off", AppleEvents::kGranted, [](SimPlayer& p) { p.setRepeat(fourCharCode("kRpX")); },
         PlayerModes::Modes{false, PlayerModes::RepeatMode::off, true, false, true}},
        {"nothing answers, no track", AppleEvents::kGranted,
         [](SimPlayer& p) {
             // Set to repeat all before it is silenced, so the expected off can only come from the
             // missing answer and not from the player's state.
             p.setRepeat(PlayerScripting::kRepeatAll);
             for (auto m : {Member::songRepeat, Member::shuffleEnabled}) p.setAnswers(m, false);
             p.stop();
         },
         PlayerModes::Modes{false, PlayerModes::RepeatMode::off, true, false, true}},
        {"a favourite that does not answer", AppleEvents::kGranted,
         [](SimPlayer& p) {
             // The track really is a favourite, so the expected false shows that silence is read
             // as not being one.
             p.setFavourite(true);
             p.setAnswers(Member::favorited, false);
         },
         PlayerModes::Modes{false, PlayerModes::RepeatMode::off, true, false, true}},
        {"undecided", AppleEvents::kConsentRequired, [](SimPlayer&) {}, std::nullopt},
        {"denied", AppleEvents::kDenied, [](SimPlayer&) {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.ready(w.music(), {song()});
        // Replaces the permission after ready(), so the undecided and denied cases have a running
        // player with a track and differ only in consent.
        w.answer(w.music(), c.permission);
        c.setUp(w.music());
        EXPECT_EQ(w.background([&] { return w.source.modes(); }), c.expected);
        // Reading the modes must not ask the user for consent, not even while the permission is
        // still undecided.
        EXPECT_TRUE(w.env.host().appleEvents().prompts().isEmpty());
    }
}

// Each repeat mode has its own code, sent in the order of the loop. A negative seek is raised to 0
// before it reaches the player.
TEST(MusicSource, SetRepeatSendsEachCodeAndSeekClamps) {
    World w;
    w.ready(w.music(), {song()}, false);
    for (const auto mode : {PlayerModes::RepeatMode::all, PlayerModes::RepeatMode::one, PlayerModes::RepeatMode::off})
        w.background([&] { w.source.setRepeat(mode); });
    w.background([&] { w.source.seek(12.34); });
    w.background([&] { w.source.seek(-1); });
    EXPECT_EQ(w.music().writes(), (QStringList{"setSongRepeat kAll", "setSongRepeat kRp1", "setSongRepeat kRpO",
                                               "setPlayerPosition 12.34", "setPlayerPosition 0"}));
    // The log rounds to one decimal and shows the requested time, so -1.0 appears although 0 was
    // sent, and 12.34 reaches the player unrounded. The list is complete, which means the three
    // repeat changes logged nothing.
    EXPECT_EQ(w.env.logMessages(), (QStringList{"media: Music seek to 12.3s", "media: Music seek to -1.0s"}));
    EXPECT_TRUE(w.env.logMessages().filter("repeat").isEmpty());
}
