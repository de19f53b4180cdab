/*
 * Drives the wallpaper through whole runs on a simulated desktop: apply asks for a track's
 * picture, the download waits in a list, answer delivers it, and the test clock is moved by hand
 * through the cross-fade. What happened is read back from the pictures set on the displays, the
 * files in the cache folder, the log and the key of the last run. That key ties the tests
 * together: it is set when a run starts, turns repeated calls away, and is forgotten when a run is
 * stopped by an unlock or cannot write its picture.
 */
#include "base/SettingsKeys.h"
#include "lockscreen/LockScreenStyle.h"
#include "lockscreen/wallpaper/ArtworkWallpaper.h"
#include "platform/UserDefaults.h"
#include "platform/sim/screens/SimScreens.h"
#include "platform/sim/session/SimScreenLock.h"
#include "platform/sim/workspace/SimWorkspace.h"
#include "support/TestHost.h"
#include "support/TestImages.h"
#include "support/TestScreens.h"
#include "support/TestTracks.h"

#include <QDir>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

namespace {

using WallpaperPicture::Fetched;

// The id also makes the cover address, so tracks with different ids never share a waiting
// download. The artist stays that of the sample track, which is why the log lines read Band —
// title.
NowPlaying trackWithCover(const QString& id, const QString& title) {
    NowPlaying track = TestTracks::song();
    track.trackID = id;
    track.title = title;
    track.artworkURL = QUrl("https://covers.example/" + id + ".png");
    return track;
}

// A wallpaper on a simulated desktop of two numbered displays (3, then 1)
// and one without a number, whose downloads wait until the test answers.
struct Desktop {
    // The members below are built before this body runs, so the wallpaper already exists when the
    // displays are set and the screen locks.
    Desktop() {
        // Listed 3 before 1, so that listed and sorted order differ: pictures are set on 3 first,
        // while the keys end in @1,3.
        ScreenInfo second = TestScreens::studio(3);
        ScreenInfo first = TestScreens::notchedBuiltIn();
        first.displayID = 1;
        ScreenInfo loose = TestScreens::plain(9, "Unnumbered");
        loose.isNumbered = false;
        env.host().screens().setScreens({second, first, loose});
        lock(true);
    }

    void lock(bool locked) { env.host().screenLock().setLocked(locked); }

    // Answers the oldest download of `url` still waiting.
    void answer(const QUrl& url, const Fetched& fetched) {
        for (qsizetype i = 0; i < pending->size(); ++i)
            if ((*pending)[i].first == url) {
                // The callback is copied out and its entry removed before the call, because the
                // call may start another download. That would append to this same list, and a
                // reference into it could then dangle.
                const auto done = (*pending)[i].second;
                pending->removeAt(i);
                done(fetched);
                // Runs what the answer queued on the test clock, so that callers can look at the
                // result straight away.
                env.clock().runPending();
                return;
            }
        ADD_FAILURE() << "no download of " << url.toString().toStdString() << " waits";
    }
    void answer(const NowPlaying& track, QColor colour) {
        // Needs a track that has a cover address, as trackWithCover gives; the plain sample track
        // has none to look up.
        answer(*track.artworkURL, {true, 200, TestImages::png(colour, {64, 64})});
    }

    QStringList wallpaperLog() { return env.logMessages().filter(QRegularExpression("^wallpaper: ")); }
    const QList<SimWorkspace::PictureSet>& sets() { return env.host().workspace().desktopPictureSets(); }
    QSize sizeOf(const QString& path) const { return QImageReader(path).size(); }

    // The order of these three members matters: the wallpaper is built from env and captures
    // pending, so both must come before it. They are also destroyed after it.
    TestHost env;
    // Shared rather than held directly, because the download function given to the wallpaper keeps
    // its own reference. The list stays valid for as long as a copy of that function lives.
    std::shared_ptr<QList<std::pair<QUrl, std::function<void(const Fetched&)>>>> pending =
        std::make_shared<QList<std::pair<QUrl, std::function<void(const Fetched&)>>>>();
    ArtworkWallpaper wallpaper{{env.defaults(),
                                env.host().screenLock(),
                                env.clock(),
                                env.host().screens(),
                                env.host().workspace(),
                                [list = pending](const QUrl& url, std::function<void(const Fetched&)> done) {
                                    list->append({url, std::move(done)});
                                },
                                {},
                                nullptr}};
};

}  // namespace

// The rows add up to one condition: the feature is on, and either the picture is kept on the
// desktop, or the screen is locked and music played at the lock.
TEST(ArtworkWallpaper, TheGateLetsARunStartOnlyWhenTheFeatureIsOnAndTheLockOrTheDesktopAsksForIt) {
    const struct {
        const char* what;
        bool enabled, locked, musicOnLock, onDesktop, starts;
    } cases[] = {
        {"locked with music at the lock", true, true, true, false, true},
        {"locked, nothing played at the lock", true, true, false, false, false},
        {"locked, nothing played at the lock, kept on the desktop", true, true, false, true, true},
        {"unlocked, not kept on the desktop (music at the lock is not asked)", true, false, true, false, false},
        {"unlocked, kept on the desktop", true, false, false, true, true},
        {"feature off", false, true, true, true, false},
    };
    for (const auto& c : cases) {
        Desktop d;
        Settings::artworkWallpaper.write(d.env.defaults(), c.enabled);
        Settings::artworkWallpaperDesktop.write(d.env.defaults(), c.onDesktop);
        d.wallpaper.setMusicOnLock(c.musicOnLock);
        // The simulated screen stays locked in each row; the gate goes by the flag passed here.
        // The fourth row shows it: music at the lock is true and the simulated screen is locked,
        // but the flag is false and nothing starts.
        d.wallpaper.apply(trackWithCover("spotify:track:1", "Song"), c.locked);
        // Downloads wait until they are answered, so one waiting entry means one started run. The
        // key is there as soon as the run starts, before any cover has come.
        EXPECT_EQ(d.pending->size(), c.starts ? 1 : 0) << c.what;
        EXPECT_EQ(d.wallpaper.lastTrackID().has_value(), c.starts) << c.what;
        EXPECT_EQ(d.wallpaper.musicOnLock(), c.musicOnLock) << c.what;
    }
    // Before the first lock is seen, music counts as playing at the lock.
    Desktop fresh;
    EXPECT_TRUE(fresh.wallpaper.musicOnLock());
    fresh.wallpaper.apply(trackWithCover("spotify:track:1", "Song"), true);
    EXPECT_EQ(fresh.pending->size(), 1);

    // A track without a cover address says so and starts nothing.
    Desktop noCover;
    NowPlaying track = TestTracks::song();
    noCover.wallpaper.apply(track, true);
    EXPECT_EQ(noCover.wallpaperLog(), QStringList{"wallpaper: no cover yet for Band \u2014 Song"});
    EXPECT_FALSE(noCover.wallpaper.lastTrackID());
}

TEST(ArtworkWallpaper, ThePictureKeyNamesTheTrackTheLookAndTheNumberedDisplays) {
    ScreenInfo one = TestScreens::notchedBuiltIn(), three = TestScreens::studio(3), loose = TestScreens::plain(7, "x");
    one.displayID = 1;
    loose.isNumbered = false;
    using Wash = WallpaperPicture::Wash;
    // The wash needs both flags. With either one off the key says cover and leaves the style out,
    // so a change of style alone does not give a new key. The display numbers are sorted, and a
    // display without a number is dropped, which can leave nothing after the @.
    const struct {
        Wash wash;
        QList<ScreenInfo> screens;
        const char* key;
    } cases[] = {
        {{true, true, LockScreenStyle::poster}, {three, one}, "music:A|B|C-wash-poster@1,3"},
        {{false, true, LockScreenStyle::poster}, {one}, "music:A|B|C-cover@1"},
        {{true, false, LockScreenStyle::poster}, {one, loose}, "music:A|B|C-cover@1"},
        {{true, true, LockScreenStyle::karaoke}, {loose}, "music:A|B|C-wash-karaoke@"},
        {{false, false, LockScreenStyle::minimal}, {}, "music:A|B|C-cover@"},
    };
    for (const auto& c : cases) EXPECT_EQ(ArtworkWallpaper::pictureKey("music:A|B|C", c.wash, c.screens), c.key);

    // Through a run: the key follows the lock, the backdrop and the style.
    Desktop d;
    Settings::lockScreenStyle.write(d.env.defaults(), QStringLiteral("vinyl"));
    d.wallpaper.apply(trackWithCover("spotify:track:1", "Song"), true);
    EXPECT_EQ(d.wallpaper.lastTrackID(), "spotify:track:1-wash-vinyl@1,3");
    Settings::lockScreenBackdrop.write(d.env.defaults(), false);
    // Same track and same displays as before, and the first download is still unanswered. Only the
    // look has changed, and that is enough for a second download.
    d.wallpaper.apply(trackWithCover("spotify:track:1", "Song"), true);
    EXPECT_EQ(d.wallpaper.lastTrackID(), "spotify:track:1-cover@1,3") << "a new key starts a new run";
    EXPECT_EQ(d.pending->size(), 2);
}

// With no earlier cover there is nothing to fade from, so the run goes straight to one full-size
// picture per display and schedules no steps.
TEST(ArtworkWallpaper, TheFirstRunSetsOnlyTheFinalPictureAndASecondCallForItIsAlreadyShowing) {
    Desktop d;
    const NowPlaying track = trackWithCover("spotify:track:1", "Song");
    d.wallpaper.apply(track, true);
    d.wallpaper.apply(track, true);
    EXPECT_EQ(d.pending->size(), 1) << "the second call, while the first downloads, does nothing";
    d.answer(track, Qt::red);

    // One final picture per numbered display, in the order listed, no pauses.
    ASSERT_EQ(d.sets().size(), 2);
    EXPECT_EQ(d.sets()[0].display, 3u);
    EXPECT_EQ(d.sets()[1].display, 1u);
    EXPECT_EQ(d.sizeOf(d.sets()[0].path), QSize(1920, 1080));
    EXPECT_EQ(d.sizeOf(d.sets()[1].path), QSize(1512, 982));
    // The digit is the running number of the picture, 1 and 2 for the two displays of this first
    // run. The random part keeps each name unique.
    const QRegularExpression name(
        "/Library/Caches/Brimvale/wallpaper-[12]-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.png$");
    for (const auto& set : d.sets()) {
        EXPECT_TRUE(name.match(set.path).hasMatch()) << set.path.toStdString();
        EXPECT_TRUE(set.path.startsWith(d.env.home()));
        EXPECT_EQ(set.options, Workspace::DesktopImageOptions{});
    }
    EXPECT_EQ(d.env.clock().scheduledCount(), 0) << "no timer runs once the run has ended";
    EXPECT_TRUE(d.wallpaper.currentCover());
    EXPECT_TRUE(Settings::wallpaperChanged.read(d.env.defaults(), false));
    EXPECT_EQ(d.wallpaperLog(),
              QStringList({"wallpaper: already showing Band \u2014 Song", "wallpaper: set to Band \u2014 Song"}));
}

// Step 1 comes with the answer and step n after (n − 1) × 40 ms, so the twelfth comes at 440 ms.
// On two displays that makes 12 × 2 pictures and then 2 final ones, 26 in all.
TEST(ArtworkWallpaper, ANewCoverCrossFadesInTwelveSmallStepsFortyMillisecondsApartThenTheFinalPicture) {
    Desktop d;
    // With the backdrop off, the final picture has the cover itself at full opacity in the middle,
    // so the centre pixel read below shows the cover's own colour.
    Settings::lockScreenBackdrop.write(d.env.defaults(), false);  // the sharp square in front
    const NowPlaying first = trackWithCover("spotify:track:1", "Song"),
                     second = trackWithCover("spotify:track:2", "Next");
    d.wallpaper.apply(first, true);
    d.answer(first, Qt::red);
    const auto before = d.sets().size();

    d.wallpaper.apply(second, true);
    d.answer(second, Qt::blue);
    EXPECT_EQ(d.sets().size(), before + 2) << "the first step at once";
    // The last picture set is for display 1: 1512 × 0.35 = 529.2 and 982 × 0.35 = 343.7, each
    // rounded to the nearest pixel.
    EXPECT_EQ(d.sizeOf(d.sets().last().path), QSize(529, 344)) << "0.35 of the display's pixels";
    for (int step = 2; step <= 12; ++step) {
        // 39 ms must not be enough and the 1 ms after it must be. Each round adds exactly 40 ms,
        // so the steps stay in time with the loop.
        d.env.clock().advance(0.039);
        EXPECT_EQ(d.sets().size(), before + 2 * (step - 1)) << "step " << step << " waits its 40 ms";
        d.env.clock().advance(0.001);
        // The final picture follows the last step at once.
        EXPECT_EQ(d.sets().size(), before + 2 * step + (step == 12 ? 2 : 0)) << "step " << step;
    }
    ASSERT_EQ(d.sets().size(), before + 26) << "twelve steps and the final picture on each display";
    EXPECT_EQ(d.sizeOf(d.sets().last().path), QSize(1512, 982));
    // The final picture shows the new cover, the steps on their way to it.
    const QImage final(d.sets().last().path);
    const QColor centre = final.pixelColor(final.width() / 2, final.height() / 2);
    EXPECT_GT(centre.blue(), 200);
    EXPECT_LT(centre.red(), 40);
    // Counts the pictures of both runs: 2 for the first cover and 26 for this one.
    EXPECT_EQ(d.wallpaper.frame(), 28);
    const QStringList left = QDir(d.env.home() + "/Library/Caches/Brimvale").entryList({"wallpaper-*.png"});
    EXPECT_EQ(left.size(), 6) << "the final picture's sweep keeps the six newest";
    for (qsizetype i = d.sets().size() - 2; i < d.sets().size(); ++i)
        EXPECT_TRUE(QFile::exists(d.sets()[i].path)) << "the final pictures stay";
}

TEST(ArtworkWallpaper, AnUnlockMidFadeStopsTheRunAndForgetsItsKey) {
    Desktop d;
    const NowPlaying first = trackWithCover("spotify:track:1", "Song"),
                     second = trackWithCover("spotify:track:2", "Next");
    d.wallpaper.apply(first, true);
    d.answer(first, Qt::red);
    d.wallpaper.apply(second, true);
    d.answer(second, Qt::blue);
    // Step 1 came at 0 ms, and 160 ms bring the steps at 40, 80, 120 and 160. These five on two
    // displays make 10 pictures, after the 2 of the first cover.
    d.env.clock().advance(0.16);
    const auto shown = d.sets().size();
    EXPECT_EQ(shown, 12) << "the first cover's final pictures and five steps on two displays";

    d.lock(false);
    // The seven steps left would need only 280 ms, so a second is long enough for one that had
    // survived the unlock to show up.
    d.env.clock().advance(1);
    EXPECT_EQ(d.sets().size(), shown) << "no further step, no final picture";
    EXPECT_FALSE(d.wallpaper.lastTrackID());
    // A cover becomes current only once its final picture is set. The blue one never got that far,
    // although some of its steps were already on the screens.
    EXPECT_EQ(d.wallpaper.currentCover()->pixelColor(0, 0), QColor(Qt::red)) << "the old cover stays current";
    // No final picture swept the folder, yet it keeps no more than six.
    const QStringList left = QDir(d.env.home() + "/Library/Caches/Brimvale").entryList({"wallpaper-*.png"});
    EXPECT_EQ(left.size(), 6);
    for (qsizetype i = d.sets().size() - 2; i < d.sets().size(); ++i)
        EXPECT_TRUE(QFile::exists(d.sets()[i].path)) << "the pictures shown stay";
}

TEST(ArtworkWallpaper, APictureThatCannotBeWrittenIsNeverSetAndTheLogSaysSo) {
    // Runs once with nothing to fade from, where the final picture is the first to fail, and once
    // with a current cover, where a cross-fade step already fails.
    for (const bool crossFade : {false, true}) {
        Desktop d;
        const NowPlaying first = trackWithCover("spotify:track:1", "Song"),
                         second = trackWithCover("spotify:track:2", "Next");
        if (crossFade) {
            d.wallpaper.apply(first, true);
            d.answer(first, Qt::red);
        }
        const auto before = d.sets().size();
        // The cache folder cannot take a file (as on a full disk).
        const QString cache = d.env.home() + "/Library/Caches/Brimvale";
        // A plain file takes the folder's place, so nothing can be written below that path. The
        // folder has to go first, since the earlier cover may have made it, and its parent has to
        // exist for the file to be created.
        QDir(cache).removeRecursively();
        QDir().mkpath(d.env.home() + "/Library/Caches");
        QFile blocker(cache);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        d.wallpaper.apply(second, true);
        d.answer(second, Qt::blue);
        // Longer than a whole cross-fade, so any step still to come would have run by now.
        d.env.clock().advance(2);

        SCOPED_TRACE(crossFade ? "after a cover" : "the first cover");
        EXPECT_EQ(d.sets().size(), before) << "the desktop is never pointed at a missing picture";
        ASSERT_FALSE(d.wallpaperLog().isEmpty());
        EXPECT_TRUE(d.wallpaperLog().last().startsWith("wallpaper: could not write the picture ("))
            << d.wallpaperLog().last().toStdString();
        EXPECT_TRUE(d.wallpaperLog().last().endsWith("); not set to Band \u2014 Next"));
        EXPECT_FALSE(d.wallpaperLog().contains("wallpaper: set to Band \u2014 Next"));
        // The cover that failed does not become current: after an earlier cover that one stays,
        // otherwise there is still none.
        EXPECT_EQ(d.wallpaper.currentCover().has_value(), crossFade);
        EXPECT_FALSE(d.wallpaper.lastTrackID()) << "with room again, the same cover is tried again";
        // The blocking file is still there, so this checks only that the forgotten key lets a new
        // download start.
        d.wallpaper.apply(second, true);
        EXPECT_FALSE(d.pending->isEmpty());
    }
}

TEST(ArtworkWallpaper, ACoverThatDoesNotComeLeavesThePicturesAndKeepsItsKey) {
    // The status counts before the bytes: the 404 carries a readable picture and is refused all
    // the same. The last row has a good status, but its bytes are no image.
    const struct {
        const char* what;
        Fetched fetched;
    } cases[] = {
        {"no answer", {false, 0, {}}},
        {"not found", {true, 404, TestImages::png(Qt::red, {64, 64})}},
        {"not modified", {true, 304, {}}},
        {"a web page", {true, 200, "<html><body>cover</body></html>"}},
    };
    for (const auto& c : cases) {
        Desktop d;
        const NowPlaying track = trackWithCover("spotify:track:1", "Song");
        d.wallpaper.apply(track, true);
        d.answer(*track.artworkURL, c.fetched);
        EXPECT_TRUE(d.sets().isEmpty()) << c.what;
        EXPECT_FALSE(Settings::wallpaperChanged.contains(d.env.defaults())) << c.what;
        // Unlike a picture that could not be written, a missing cover keeps its key, so asking
        // again starts no second run. The one log line also shows that the failed download itself
        // logged nothing.
        d.wallpaper.apply(track, true);
        EXPECT_EQ(d.wallpaperLog(), QStringList{"wallpaper: already showing Band \u2014 Song"}) << c.what;
    }
}

TEST(ArtworkWallpaper, OfTwoOverlappingRunsTheNewerCoverEndsOnTheScreens) {
    Desktop d;
    const NowPlaying older = trackWithCover("spotify:track:1", "Old"), newer = trackWithCover("spotify:track:2", "New");
    d.wallpaper.apply(older, true);
    // This outdates the first run but does not take its download back. The old answer can still
    // arrive and has to be ignored then.
    d.wallpaper.apply(newer, true);
    // The newer cover comes first; the older one's slow download ends after.
    d.answer(newer, Qt::blue);
    d.answer(older, Qt::red);
    d.env.clock().advance(2);

    // Both are final pictures of the newer cover. No cover was current yet, so there was no
    // cross-fade, and the late answer for the older one added nothing.
    ASSERT_EQ(d.sets().size(), 2);
    EXPECT_EQ(d.wallpaper.lastTrackID(), "spotify:track:2-wash-constellation@1,3");
    EXPECT_EQ(d.wallpaper.currentCover()->pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(d.wallpaperLog(), QStringList{"wallpaper: set to Band \u2014 New"});

    // A newer run also stops an older one in the middle of its cross-fade.
    const NowPlaying third = trackWithCover("spotify:track:3", "Third"),
                     fourth = trackWithCover("spotify:track:4", "Fourth");
    d.wallpaper.apply(third, true);
    d.answer(third, Qt::green);
    // Step 1 came with the answer and step 2 comes now, so ten steps and the final picture are
    // still ahead when the fourth track arrives.
    d.env.clock().advance(0.04);
    d.wallpaper.apply(fourth, true);
    d.answer(fourth, Qt::yellow);
    d.env.clock().advance(2);
    EXPECT_EQ(d.wallpaper.lastTrackID(), "spotify:track:4-wash-constellation@1,3");
    EXPECT_EQ(d.wallpaper.currentCover()->pixelColor(0, 0), QColor(Qt::yellow));
    EXPECT_EQ(d.wallpaperLog().last(), "wallpaper: set to Band \u2014 Fourth");
    EXPECT_FALSE(d.wallpaperLog().contains("wallpaper: set to Band \u2014 Third"));
}
