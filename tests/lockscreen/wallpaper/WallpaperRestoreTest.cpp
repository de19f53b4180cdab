/*
 * Checks how ArtworkWallpaper records the user's desktop pictures before a cover goes up, and how
 * it puts them back afterwards. The tests drive it through apply(), setEnabled() and restore(),
 * then read back the desktop's pictures, the kept settings, the store copy file and the log. All
 * but the last use the Desktop fixture, whose clock has to be advanced by 3 s for the re-check
 * that follows a store put-back. Since downloads don't answer, the tests themselves set
 * wallpaperChanged and show the cover between apply() and restore(). The last test runs that cycle
 * on GNOME's background keys through GSettings.
 */
#include "base/SettingsKeys.h"
#include "lockscreen/wallpaper/ArtworkWallpaper.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/workspace/DesktopWorkspace.h"
#include "platform/desktop/workspace/GnomeWallpaperStore.h"
#include "platform/sim/screens/SimScreens.h"
#include "platform/sim/session/SimScreenLock.h"
#include "platform/sim/workspace/SimWallpaperStore.h"
#include "platform/sim/workspace/SimWorkspace.h"
#include "support/KeyfileSettings.h"
#include "support/TestHost.h"
#include "support/TestScreens.h"
#include "support/TestTracks.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <gtest/gtest.h>

namespace {

// Plays two parts: the picture a covered screen ends on when no original is known for it, and a
// picture that is itself not recorded as an original, so that a first screen showing it leads to a
// store copy instead.
const QString kDefault = "/System/Library/CoreServices/DefaultDesktop.heic";

// Two numbered displays, 1 first and 3 second, an unlocked screen, the
// desktop's store in the simulated home, and a wallpaper whose downloads
// never answer (remembering happens before the download).
struct Desktop {
    // The screens and their pictures are in place before make(), so the wallpaper object starts on
    // a complete desktop.
    Desktop() {
        ScreenInfo first = TestScreens::notchedBuiltIn();
        first.displayID = 1;
        env.host().screens().setScreens({first, TestScreens::studio(3)});
        show(1, "/pics/a.jpg");
        show(3, "/pics/c.jpg");
        make();
    }
    // Also stands in for a relaunch: the new object gets the same settings, screens, workspace and
    // store, and nothing the old one held in memory. The new object is built before the assignment
    // destroys the old one, so a test that needs the old one gone first resets the pointer itself.
    void make() {
        wallpaper = std::make_unique<ArtworkWallpaper>(ArtworkWallpaper::Services{env.defaults(),
                                                                                  env.host().screenLock(),
                                                                                  env.clock(),
                                                                                  env.host().screens(),
                                                                                  env.host().workspace(),
                                                                                  [](const QUrl&, auto) {},
                                                                                  {},
                                                                                  &store});
    }

    static QString cache() { return QDir::homePath() + "/Library/Caches/Brimvale"; }
    // A picture counts as a cover because it lies in this cache folder. The number only tells
    // files apart and is not the display: coverUp() gives display 3 the file wallpaper-2.png.
    static QString ours(int n) { return cache() + QString("/wallpaper-%1.png").arg(n); }
    QString copyPath() const { return cache() + "/wallpaper-store.plist"; }
    // Store contents in the form the tests use, one path per display number:
    // storeOf("/pics/s1.heic", "/pics/s3.heic") gives {"1":"/pics/s1.heic","3":"/pics/s3.heic"}.
    // Putting such a file back makes display 1 show s1.heic.
    static QByteArray storeOf(const QString& one, const QString& three) {
        return QJsonDocument(QJsonObject{{"1", one}, {"3", three}}).toJson(QJsonDocument::Compact);
    }
    // A store that cannot be opened reads as empty bytes, the same as an empty file.
    QByteArray storeBytes() const {
        QFile file(store.path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Creates the parent folders first, because the cache and store folders need not exist in a
    // new home. The ASSERT leaves only this function when it fails, and the calling test goes on.
    void writeFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    void show(quint32 display, const QString& path) { env.host().workspace().setDesktopPicture(display, path); }
    // Looks the picture up by display number and not through the screen list, so it can still be
    // asked about a display that has been unplugged. A display with no picture gives an empty
    // string.
    QString shown(quint32 display) { return env.host().workspace().desktopPictures().value(display); }
    // Shows the covers but leaves wallpaperChanged alone; a test that wants the flag writes it
    // separately, which lets the table below have one without the other.
    void coverUp() {
        show(1, ours(1));
        show(3, ours(2));
    }
    // Keeps just the wallpaper messages, in order, so comparing the whole list also proves that
    // nothing further was logged.
    QStringList log() { return env.logMessages().filter(QRegularExpression("^wallpaper: ")); }
    // Maps a display number, as text, to a path. A missing setting and an empty map look alike
    // here, so tests that care about the difference ask contains() instead.
    QVariantMap originals() { return Settings::wallpaperOriginals.read(env.defaults(), {}); }
    // The artwork address is built from the id, so a new id is a new track with a new cover.
    NowPlaying track(const QString& id) {
        NowPlaying t = TestTracks::song();
        t.trackID = id;
        t.artworkURL = QUrl("https://covers.example/" + id + ".png");
        return t;
    }

    // Members are destroyed in reverse order, so the wallpaper, declared last, goes before the
    // host whose services it was given. The store reference also needs env to be built first.
    TestHost env;
    // The host's: its agent puts the store's pictures on the host's workspace.
    SimWallpaperStore& store = env.host().wallpaperStore();
    std::unique_ptr<ArtworkWallpaper> wallpaper;
};

}  // namespace

// Each row plants the settings, the store and its copy directly instead of going through apply(),
// which allows combinations that a normal run would not leave. Together the rows fix the order of
// choice: the store copy first, then the recorded paths, then the system default, and no change to
// a desktop that shows no cover.
TEST(WallpaperRestore, RestoreDecidesFromTheRecordsTheCoverTheStoreCopyAndTheStateAtTheRecheck) {
    // CoverStore is a copy that itself names the covers, so putting it back brings them up again
    // and gives the re-check something to correct.
    enum class Copy { None, UsersStore, CoverStore };
    // What happens between restore() and the re-check 3 s later. Locked and OnDesktop both make a
    // returned cover legitimate, so the re-check has to leave it.
    enum class Then { Unlocked, Locked, OnDesktop };
    const struct {
        const char* what;
        // The flag and the desktop are set apart from each other: a cover may be up with the flag
        // gone, and the flag may be set when the user has already chosen other pictures.
        bool changed, coverUp;
        Copy copy;
        bool writable;
        const char* original;  // nullptr: none recorded
        Then then;
        QString one, three;  // pictures 3 s after the restore
        // Whether wallpaperOriginal, wallpaperOriginals and the copy file still exist at the end.
        // They stay together only as far as needed: with the store refused and no path recorded,
        // the copy is kept because it is the one way back.
        bool originalLeft, originalsLeft, copyLeft;
        QStringList log;
        // Agent restarts, one for each time the store is put back: 2 where the re-check puts it
        // back again, 0 where the write was refused.
        int launches;
        bool firstScreensEntry = true;  // "wallpaperOriginals" records display 1's own picture
    } cases[] = {
        {"nothing changed, no cover: nothing at all",
         false,
         false,
         Copy::None,
         true,
         "/pics/a.jpg",
         Then::Unlocked,
         "/pics/a.jpg",
         "/pics/c.jpg",
         true,
         true,
         false,
         {},
         0},
        {"recorded paths: each screen its own, the first screen's as fallback",
         true,
         true,
         Copy::None,
         true,
         "/pics/a.jpg",
         Then::Unlocked,
         "/pics/one.jpg",
         "/pics/a.jpg",
         false,
         false,
         false,
         {"wallpaper: restored a.jpg"},
         0},
        {"a cover left up with no record at all (flag gone): the system default",
         false,
         true,
         Copy::None,
         true,
         nullptr,
         Then::Unlocked,
         "/pics/one.jpg",
         kDefault,
         false,
         false,
         false,
         {"wallpaper: a cover was left up with no record of the original; will restore the macOS default",
          "wallpaper: restored DefaultDesktop.heic"},
         0},
        {"store put back; the agent shows the user's pictures",
         true,
         true,
         Copy::UsersStore,
         true,
         "/pics/a.jpg",
         Then::Unlocked,
         "/pics/store1.heic",
         "/pics/store3.heic",
         false,
         false,
         false,
         {"wallpaper: restored the wallpaper store"},
         1},
        {"store put back; the agent brought the cover back: own pictures",
         true,
         true,
         Copy::CoverStore,
         true,
         "/pics/a.jpg",
         Then::Unlocked,
         "/pics/one.jpg",
         "/pics/a.jpg",
         false,
         false,
         false,
         {"wallpaper: restored the wallpaper store",
          "wallpaper: store brought a cover back; put each screen's own picture back"},
         1},
        {"store put back with no recorded path; the cover came back: the store again",
         true,
         true,
         Copy::CoverStore,
         true,
         nullptr,
         Then::Unlocked,
         "ours1",
         "ours2",
         false,
         false,
         false,
         {"wallpaper: restored the wallpaper store", "wallpaper: restored the wallpaper store",
          "wallpaper: store brought a cover back; restored the store copy again"},
         2,
         false},
        {"the cover came back but the screen locked again: left to the lock",
         true,
         true,
         Copy::CoverStore,
         true,
         "/pics/a.jpg",
         Then::Locked,
         "ours1",
         "ours2",
         false,
         false,
         false,
         {"wallpaper: restored the wallpaper store"},
         1},
        {"the cover came back but is kept on the desktop now",
         true,
         true,
         Copy::CoverStore,
         true,
         "/pics/a.jpg",
         Then::OnDesktop,
         "ours1",
         "ours2",
         false,
         false,
         false,
         {"wallpaper: restored the wallpaper store"},
         1},
        {"store refused: the recorded paths",
         true,
         true,
         Copy::UsersStore,
         false,
         "/pics/a.jpg",
         Then::Unlocked,
         "/pics/one.jpg",
         "/pics/a.jpg",
         false,
         false,
         false,
         {"wallpaper: could not put the store back \u2014 No space left on device", "wallpaper: restored a.jpg"},
         0},
        {"store refused and nothing recorded: the cover stays with its records",
         true,
         true,
         Copy::UsersStore,
         false,
         nullptr,
         Then::Unlocked,
         "ours1",
         "ours2",
         false,
         true,
         true,
         {"wallpaper: could not put the store back \u2014 No space left on device"},
         0,
         false},
        {"store refused, only the first screen's own record: it serves every screen",
         true,
         true,
         Copy::UsersStore,
         false,
         nullptr,
         Then::Unlocked,
         "/pics/one.jpg",
         "/pics/one.jpg",
         false,
         false,
         false,
         {"wallpaper: remembered one.jpg", "wallpaper: could not put the store back \u2014 No space left on device",
          "wallpaper: restored one.jpg"},
         0},
        {"the user chose pictures meanwhile: records dropped, nothing put back",
         true,
         false,
         Copy::UsersStore,
         true,
         "/pics/a.jpg",
         Then::Unlocked,
         "/pics/a.jpg",
         "/pics/c.jpg",
         false,
         false,
         false,
         {"wallpaper: the desktop shows the user's own picture; nothing put back"},
         0},
    };
    for (const auto& c : cases) {
        // A new desktop for each row, so that settings and log lines from one row cannot reach the
        // next.
        Desktop d;
        UserDefaults& defaults = d.env.defaults();
        // Left absent rather than written as false, since the checks below ask whether the setting
        // exists, not what it holds. The same goes for a null original.
        if (c.changed) Settings::wallpaperChanged.write(defaults, true);
        if (c.original) Settings::wallpaperOriginal.write(defaults, QString(c.original));
        // Written even when empty, so the setting exists at the start of each row. That is why
        // originalsLeft can be true in the row where nothing is recorded.
        Settings::wallpaperOriginals.write(defaults,
                                           c.firstScreensEntry ? QVariantMap{{"1", "/pics/one.jpg"}} : QVariantMap{});
        // These names differ from those in the copy, so a put-back store (store1.heic) cannot be
        // mistaken for one left alone (now1.heic).
        const QByteArray system = Desktop::storeOf("/pics/now1.heic", "/pics/now3.heic");
        d.writeFile(d.store.path(), system);
        if (c.copy == Copy::UsersStore)
            d.writeFile(d.copyPath(), Desktop::storeOf("/pics/store1.heic", "/pics/store3.heic"));
        if (c.copy == Copy::CoverStore) d.writeFile(d.copyPath(), Desktop::storeOf(Desktop::ours(1), Desktop::ours(2)));
        d.store.setWritable(c.writable);
        if (c.coverUp) d.coverUp();

        d.wallpaper->restore();
        // Has to come after restore() and before the clock moves: the row tests the state the
        // re-check finds, not the one restore() started from.
        if (c.then == Then::Locked) d.env.host().screenLock().setLocked(true);
        if (c.then == Then::OnDesktop) Settings::artworkWallpaperDesktop.write(defaults, true);
        d.env.clock().advance(3);

        SCOPED_TRACE(c.what);
        // The table is built before there is a Desktop, so it uses "ours1" and "ours2" for paths
        // under the home folder, and they are turned into real cover paths here.
        const auto expected = [](const QString& path) {
            return path == "ours1" ? Desktop::ours(1) : path == "ours2" ? Desktop::ours(2) : path;
        };
        EXPECT_EQ(d.shown(1), expected(c.one));
        EXPECT_EQ(d.shown(3), expected(c.three));
        EXPECT_EQ(Settings::wallpaperOriginal.contains(defaults), c.originalLeft);
        EXPECT_EQ(Settings::wallpaperOriginals.contains(defaults), c.originalsLeft);
        EXPECT_EQ(QFile::exists(d.copyPath()), c.copyLeft);
        // Applies to rows that began with the flag set or a cover up. The flag goes even when the
        // store was refused and the cover stayed.
        EXPECT_FALSE(Settings::wallpaperChanged.contains(defaults) && (c.changed || c.coverUp));
        EXPECT_EQ(d.log(), c.log);
        EXPECT_EQ(d.store.launches().size(), c.launches);
        for (const auto& launch : d.store.launches()) EXPECT_EQ(launch, "/usr/bin/killall WallpaperAgent");
        // A store that could not be written is left byte for byte as it was.
        if (!c.writable) {
            EXPECT_EQ(d.storeBytes(), system);
        }
        if (c.launches > 0 || !c.coverUp) {
            EXPECT_FALSE(d.wallpaper->lastTrackID());
        }
    }
}

// Remembering happens inside apply(), before the artwork arrives, so the records can be checked
// although no cover is ever shown.
TEST(WallpaperRestore, TheFirstRunRemembersEachScreensOwnPictureOnceAndOnlyPicturesOutsideTheCache) {
    Desktop d;
    // A user's picture whose path names the program is still the user's.
    d.show(1, QDir::homePath() + "/Pictures/Brimvale/beach.jpg");
    // The path contains the program's name but lies under Pictures, so a test on the name alone
    // would wrongly take it for a cover.
    d.wallpaper->apply(d.track("t1"), true);
    d.env.host().screenLock().setLocked(true);
    EXPECT_EQ(Settings::wallpaperOriginal.read(d.env.defaults(), {}),
              QDir::homePath() + "/Pictures/Brimvale/beach.jpg");
    EXPECT_EQ(d.originals(),
              (QVariantMap{{"1", QDir::homePath() + "/Pictures/Brimvale/beach.jpg"}, {"3", "/pics/c.jpg"}}));
    // One message for two recorded pictures: it names the first screen's file, the one that also
    // goes into wallpaperOriginal.
    EXPECT_EQ(d.log(), QStringList{"wallpaper: remembered beach.jpg"});
    // The first screen's picture has a usable path, so no store copy is taken.
    EXPECT_FALSE(QFile::exists(d.copyPath()));

    // Entries are never updated: a later run with other pictures adds nothing,
    // and still writes the dictionary back.
    d.show(1, "/pics/other.jpg");
    // Display 3 now shows a cover. Recording it would make a later restore put the cover back as
    // if it were the user's picture, so the map below must stay without a "3".
    d.show(3, Desktop::ours(5));
    Settings::wallpaperOriginals.write(d.env.defaults(), {{"1", "/pics/kept.jpg"}});
    d.wallpaper->apply(d.track("t2"), true);
    EXPECT_EQ(d.originals(), (QVariantMap{{"1", "/pics/kept.jpg"}}));
    // A stored dictionary of another shape counts as empty.
    Settings::wallpaperOriginals.write(d.env.defaults(), {{"1", 7}});
    // The value 7 is a number where a path belongs, so the old map is discarded and display 1 is
    // recorded afresh with other.jpg. Display 3 still shows a cover and still gets no entry.
    d.wallpaper->apply(d.track("t3"), true);
    EXPECT_EQ(d.originals(), (QVariantMap{{"1", "/pics/other.jpg"}}));
}

// The system default and an empty path both give nothing worth recording for the first screen, so
// the way back is a copy of the whole store. Display 3 is judged by itself and keeps its entry.
TEST(WallpaperRestore, AFirstScreenThatCannotBeNamedTakesAStoreCopyAndNoEntry) {
    for (const QString& first : {kDefault, QString()}) {
        Desktop d;
        if (first.isEmpty())
            d.env.host().workspace().setDesktopPicture(1, "");
        else
            d.show(1, first);
        // The store has to exist before apply(), which copies it; the desktop further down skips
        // this step to get the failure message.
        d.writeFile(d.store.path(), Desktop::storeOf("/pics/s1.heic", "/pics/s3.heic"));
        d.wallpaper->apply(d.track("t1"), true);
        SCOPED_TRACE(first.toStdString());
        EXPECT_TRUE(d.log().contains("wallpaper: kept a copy of the wallpaper store"));
        QFile copy(d.copyPath());
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), d.storeBytes());
        EXPECT_FALSE(d.originals().contains("1"));
        EXPECT_EQ(d.originals().value("3"), "/pics/c.jpg");
    }
    // No store to copy: said so, and the recorded paths remain the way back.
    Desktop missing;
    missing.show(1, kDefault);
    missing.wallpaper->apply(missing.track("t1"), true);
    EXPECT_TRUE(
        missing.log().contains("wallpaper: could not copy the store \u2014 the wallpaper store does not exist"));
    EXPECT_FALSE(QFile::exists(missing.copyPath()));
}

TEST(WallpaperRestore, ACrashWithTheCoverUpIsUndoneByTheRestoreAtTheNextLaunch) {
    Desktop d;
    d.wallpaper->apply(d.track("t1"), true);
    // The state a finished download would have left, made by hand: the flag set and both screens
    // covered.
    Settings::wallpaperChanged.write(d.env.defaults(), true);
    d.coverUp();
    // Killed: nothing but the kept settings and the desktop survive.
    d.make();
    d.wallpaper->restore();
    // Checked without moving the clock, because recorded paths are put back within restore()
    // itself. The 3 s wait matters after the store has been put back.
    EXPECT_EQ(d.shown(1), "/pics/a.jpg");
    EXPECT_EQ(d.shown(3), "/pics/c.jpg");
    EXPECT_FALSE(Settings::wallpaperOriginal.contains(d.env.defaults()));
    EXPECT_FALSE(Settings::wallpaperChanged.contains(d.env.defaults()));
}

// restore() decides screen by screen: a display that no longer shows a cover is left alone, while
// one still covered gets its original.
TEST(WallpaperRestore, AUserPictureChosenDuringOrBetweenSeriesIsNeverReverted) {
    // Mid-cover: the screen the user changed keeps the user's picture.
    Desktop mid;
    mid.wallpaper->apply(mid.track("t1"), true);
    Settings::wallpaperChanged.write(mid.env.defaults(), true);
    mid.coverUp();
    mid.show(3, "/pics/new.jpg");
    mid.wallpaper->restore();
    EXPECT_EQ(mid.shown(1), "/pics/a.jpg");
    EXPECT_EQ(mid.shown(3), "/pics/new.jpg");

    // Between series: the first series' store copy goes with it, so the
    // second does not put the older store back over the user's choice.
    Desktop d;
    // The default picture cannot be recorded, which forces a store copy in this first series.
    d.show(1, kDefault);
    d.writeFile(d.store.path(), Desktop::storeOf("/pics/s1.heic", "/pics/s3.heic"));
    d.wallpaper->apply(d.track("t1"), true);
    Settings::wallpaperChanged.write(d.env.defaults(), true);
    d.coverUp();
    d.wallpaper->restore();
    d.env.clock().advance(3);
    EXPECT_EQ(d.shown(1), "/pics/s1.heic");
    EXPECT_FALSE(QFile::exists(d.copyPath()));
    // This picture can be recorded, so the second series needs no store copy and goes back by
    // path. Had the first copy survived, display 1 would return to s1.heic and the agent would be
    // restarted a second time; the count of 1 below rules that out.
    d.show(1, "/pics/chosen.jpg");
    d.wallpaper->apply(d.track("t2"), true);
    Settings::wallpaperChanged.write(d.env.defaults(), true);
    d.coverUp();
    d.wallpaper->restore();
    d.env.clock().advance(3);
    EXPECT_EQ(d.shown(1), "/pics/chosen.jpg");
    EXPECT_EQ(d.store.launches().size(), 1);
}

// Display 3 misses the restore and keeps its cover, so its entry must outlive the cleanup until it
// returns: while unlocked, while locked during a later series, or after a relaunch.
TEST(WallpaperRestore, ADisplayAwayAtTheUnlockGetsItsOwnPictureWhenItComesBack) {
    enum class Back { Unlocked, Locked, AfterARelaunch };
    for (const Back back : {Back::Unlocked, Back::Locked, Back::AfterARelaunch}) {
        Desktop d;
        SimScreens& screens = d.env.host().screens();
        // A copy of the list, needed because setScreens() below removes display 3 and the same
        // pair is plugged in again later.
        const QList<ScreenInfo> both = screens.all();
        d.env.host().screenLock().setLocked(true);
        d.wallpaper->apply(d.track("t1"), true);
        Settings::wallpaperChanged.write(d.env.defaults(), true);
        d.coverUp();
        // Display 3 is unplugged while locked, and keeps the cover.
        screens.setScreens({both.first()});
        d.env.host().screenLock().setLocked(false);
        d.wallpaper->restore();
        SCOPED_TRACE(int(back));
        EXPECT_EQ(d.shown(1), "/pics/a.jpg");
        EXPECT_EQ(d.shown(3), Desktop::ours(2));
        // Display 1's entry is used up and dropped, while display 3's stays. Dropping the whole
        // map here would leave no record for the cover still on display 3.
        EXPECT_EQ(d.originals(), (QVariantMap{{"3", "/pics/c.jpg"}})) << "kept for the display that is away";

        if (back == Back::Unlocked) {
            // No restore() call follows, so the picture has to come back in answer to the screen
            // change alone.
            screens.setScreens(both);
        } else {
            if (back == Back::AfterARelaunch) {
                // Destroyed before the display returns, so that the old object cannot answer the
                // screen change and do the work the relaunched one is being tested for.
                d.wallpaper.reset();
                screens.setScreens(both);
                d.make();
            }
            d.env.host().screenLock().setLocked(true);
            // A second series starts with display 3's entry still waiting. It must neither lose
            // that entry nor replace it with the cover from the first series, wallpaper-2.png,
            // which display 3 still has.
            d.wallpaper->apply(d.track("t2"), true);
            Settings::wallpaperChanged.write(d.env.defaults(), true);
            d.show(1, Desktop::ours(3));
            // Here the display returns during the lock, after apply() has run without it; in the
            // relaunch case it was already connected when apply() ran.
            if (back == Back::Locked) screens.setScreens(both);
            d.env.host().screenLock().setLocked(false);
            d.wallpaper->restore();
        }
        EXPECT_EQ(d.shown(1), "/pics/a.jpg");
        EXPECT_EQ(d.shown(3), "/pics/c.jpg");
        EXPECT_FALSE(Settings::wallpaperOriginals.contains(d.env.defaults()));
        // This message would mean that display 3's entry had been lost and the default used in its
        // place.
        EXPECT_FALSE(d.log().contains(
            "wallpaper: a cover was left up with no record of the original; will restore the macOS default"));
    }
}

TEST(WallpaperRestore, TheStoreCopyGoesOnceItIsBackAndAnOlderCopyIsNeverPutBack) {
    // Put back, the copy goes at once: a program that ends before the
    // re-check leaves none for a later series to put back.
    Desktop d;
    d.show(1, kDefault);
    d.writeFile(d.store.path(), Desktop::storeOf("/pics/s1.heic", "/pics/s3.heic"));
    d.wallpaper->apply(d.track("t1"), true);
    // Without this, the later check that the copy is gone would also pass if none had ever been
    // made.
    ASSERT_TRUE(QFile::exists(d.copyPath()));
    Settings::wallpaperChanged.write(d.env.defaults(), true);
    d.coverUp();
    d.wallpaper->restore();
    EXPECT_EQ(d.shown(1), "/pics/s1.heic");
    EXPECT_FALSE(QFile::exists(d.copyPath()));
    d.make();  // ended within the 3 s
    d.show(1, "/pics/chosen.jpg");
    d.wallpaper->apply(d.track("t2"), true);
    Settings::wallpaperChanged.write(d.env.defaults(), true);
    d.coverUp();
    d.wallpaper->restore();
    d.env.clock().advance(3);
    EXPECT_EQ(d.shown(1), "/pics/chosen.jpg");
    // Still the single restart from the first series, so the second went back by recorded path.
    EXPECT_EQ(d.store.launches().size(), 1);

    // A copy an earlier version left behind is older than the user's
    // pictures now: the next series drops it.
    Desktop old;
    old.writeFile(old.copyPath(), Desktop::storeOf("/pics/old1.heic", "/pics/old3.heic"));
    // Display 1 shows a.jpg, which can be recorded, so this series takes no copy of its own; the
    // file that disappears is the planted one.
    old.wallpaper->apply(old.track("t1"), true);
    EXPECT_FALSE(QFile::exists(old.copyPath()));
    Settings::wallpaperChanged.write(old.env.defaults(), true);
    old.coverUp();
    old.wallpaper->restore();
    old.env.clock().advance(3);
    EXPECT_EQ(old.shown(1), "/pics/a.jpg");
    EXPECT_EQ(old.shown(3), "/pics/c.jpg");
    EXPECT_TRUE(old.store.launches().isEmpty());
    EXPECT_FALSE(old.log().contains("wallpaper: restored the wallpaper store"));
}

TEST(WallpaperRestore, SwitchingTheFeatureOnRemembersTheUsersPicture) {
    Desktop d;
    Settings::artworkWallpaper.write(d.env.defaults(), false);
    // Recording does not wait for a track: no apply() is called here, yet the original is already
    // kept.
    d.wallpaper->setEnabled(true);
    EXPECT_EQ(Settings::wallpaperOriginal.read(d.env.defaults(), {}), "/pics/a.jpg");
    EXPECT_EQ(d.log(), QStringList{"wallpaper: remembered a.jpg"});
}

TEST(WallpaperRestore, TheScreenSaverHidesTheCoverOnlyWithANonZeroDelay) {
    Desktop d;
    // Three distinct answers: no idle time known gives no value, 0 gives false and 300 gives true.
    // An empty optional does not compare equal to false, so the first two cannot be confused.
    EXPECT_EQ(d.wallpaper->screenSaverWillHideCover(), std::nullopt);
    d.store.setIdleTime(0);
    EXPECT_EQ(d.wallpaper->screenSaverWillHideCover(), false);
    d.store.setIdleTime(300);
    EXPECT_EQ(d.wallpaper->screenSaverWillHideCover(), true);
}

namespace {

// Returns the light picture, the dark picture and the display style in that order; the lists it is
// compared with must follow it. g_settings_get_string() hands over a new string, which is copied
// into a QString and then freed.
QStringList backgroundKeys(GSettings* background) {
    QStringList keys;
    for (const char* key : {"picture-uri", "picture-uri-dark", "picture-options"}) {
        gchar* value = g_settings_get_string(background, key);
        keys.append(QString::fromUtf8(value));
        g_free(value);
    }
    return keys;
}

}  // namespace

// Needs a process of its own (ctest gives it one): GLib picks its settings
// backend and the user's folders once per process.
TEST(WallpaperRestore, WithTheKeyfileBackendTheProgramFormPutsTheUsersBackgroundKeysBack) {
    TestHost env;
    // Has to run before anything touches GSettings, because the backend cannot be changed once
    // GLib has chosen it. A returned text is the reason for skipping.
    if (const auto skip = useKeyfileSettings(env.home(), "org.gnome.desktop.background"))
        GTEST_SKIP() << skip->toStdString();
    ScreenInfo first = TestScreens::notchedBuiltIn();
    first.displayID = 5;
    env.host().screens().setScreens({first, TestScreens::studio(6)});
    // The number answered here matches the first screen's displayID, and it is also the display on
    // which series() sets the cover.
    DesktopWorkspace workspace([](const QString&) {}, {}, [] { return std::optional<quint32>(5); });
    GnomeWallpaperStore store;
    ArtworkWallpaper wallpaper({env.defaults(),
                                env.host().screenLock(),
                                env.clock(),
                                env.host().screens(),
                                workspace,
                                [](const QUrl&, auto) {},
                                {},
                                &store});
    GSettings* background = g_settings_new("org.gnome.desktop.background");
    const QUrl cover = QUrl::fromLocalFile(env.home() + "/Library/Caches/Brimvale/wallpaper-1-A.png");
    // One full round: record, cover, restore, re-check. An ASSERT that fails in here leaves only
    // the lambda, so the checks after the call still run.
    const auto series = [&](const QString& id) {
        NowPlaying track = TestTracks::song();
        track.trackID = id;
        track.artworkURL = QUrl("https://covers.example/" + id + ".png");
        wallpaper.apply(track, true);
        // What the cover's final picture does; the download never answers here.
        Settings::wallpaperChanged.write(env.defaults(), true);
        ASSERT_TRUE(workspace.setDesktopImageURL(cover, 5, {}));
        wallpaper.restore();
        env.clock().advance(3);
    };

    // A light picture with a dark twin: the settings are kept whole and put back together.
    const QStringList pair{"file://" + env.home() + "/Pictures/light.jpg",
                           "file://" + env.home() + "/Pictures/dark.jpg", "spanned"};
    // The temporary byte arrays live until the call returns, which is long enough for GSettings to
    // take its own copy.
    g_settings_set_string(background, "picture-uri", pair[0].toUtf8().constData());
    g_settings_set_string(background, "picture-uri-dark", pair[1].toUtf8().constData());
    g_settings_set_string(background, "picture-options", "spanned");
    series("t1");
    EXPECT_EQ(backgroundKeys(background), pair);
    EXPECT_FALSE(QFile::exists(env.home() + "/Library/Caches/Brimvale/wallpaper-store.plist"));

    // One picture for both styles: remembered as a file and put back as one.
    const QString beach = env.home() + "/Pictures/beach.jpg";
    // picture-options is not set again: it still holds "spanned" because the first series put it
    // back, and the check after the second series relies on that.
    g_settings_set_string(background, "picture-uri", QUrl::fromLocalFile(beach).toEncoded().constData());
    g_settings_set_string(background, "picture-uri-dark", QUrl::fromLocalFile(beach).toEncoded().constData());
    series("t2");
    const QString beachUri = QString::fromUtf8(QUrl::fromLocalFile(beach).toEncoded());
    // The way the user shows it comes back with it, never left at the cover's "zoom".
    EXPECT_EQ(backgroundKeys(background), QStringList({beachUri, beachUri, "spanned"}));
    EXPECT_FALSE(QFile::exists(env.home() + "/Library/Caches/Brimvale/wallpaper-store.plist"));
    // Both series keep a store copy and go back through it. The first records no path, since its
    // light and dark pictures differ; the second also records beach.jpg, as both keys name the
    // same file.
    EXPECT_EQ(env.logMessages().filter(QRegularExpression("^wallpaper: ")),
              QStringList({"wallpaper: kept a copy of the wallpaper store", "wallpaper: restored the wallpaper store",
                           "wallpaper: kept a copy of the wallpaper store", "wallpaper: remembered beach.jpg",
                           "wallpaper: restored the wallpaper store"}));
    // Releases the reference that g_settings_new() returned.
    g_object_unref(background);
}
