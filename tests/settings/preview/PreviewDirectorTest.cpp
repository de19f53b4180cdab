/*
 * Checks the scripted loops that animate the settings previews. A PreviewDirector plays one scene
 * by stepping its own model on a timer, so the tests start it, advance the simulated clock a tick
 * at a time and read the model, or the cover and flip for the lock-screen scene. The lock-screen
 * covers are small image files made on demand in a cache folder, and the last tests put obstacles
 * in that folder before asking for them. Other tests guard what a preview must leave alone: the
 * settings file, the log and the number of timers.
 */
#include "settings/preview/PreviewDirector.h"

#include "base/SettingsKeys.h"
#include "island/CardPainters.h"
#include "platform/sim/input/SimAccessibility.h"
#include "settings/preview/PreviewStage.h"
#include "support/ImageChecks.h"
#include "support/PlainArtwork.h"
#include "support/TestHost.h"
#include "ui/FrameTime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A director's world: the test host, the island's own cover change, and the
// cache folder the program uses under the test's home.
struct Preview {
    explicit Preview(TestHost::Options options = {}) : env(options) {}

    TestHost env;
    // Declared after env because it is built from env's clock and settings; members are
    // initialised in the order of their declaration.
    CoverFlip shared{env.clock(), env.defaults()};

    // An empty folder selects the program's own cache folder; the test of an unwritable cache
    // passes its own path. The director works on parts of this object, so the tests build the
    // Preview first and the director is destroyed before it.
    PreviewDirector::Services services(QString folder = {}) {
        return {env.clock(), env.defaults(), env.host().accessibility(), shared,
                folder.isEmpty() ? PreviewDirector::cacheFolder() : folder};
    }
    SimAccessibility& accessibility() { return env.host().accessibility(); }
};

// Advancing the clock by this much after start() moves the loop on by exactly one step, and the
// step numbers checked below rest on that.
constexpr double kTick = 1.6;

// The settings-file test walks this list. It is kept by hand, as is the table of scripts below, so
// a new scene has to be added to both.
const QList<PreviewScene> kScenes{PreviewScene::general,    PreviewScene::faceID,   PreviewScene::music,
                                  PreviewScene::lockScreen, PreviewScene::calendar, PreviewScene::widgets};

// Recognises the sample track by its values, a quarter of the way in (47 of 188 seconds). The
// optional is tested first, so a model with no track gives false. It must carry no artwork
// address.
bool isTrack(const std::optional<NowPlaying>& playing) {
    return playing && playing->trackID == "preview" && playing->duration == 188 && playing->position == 47 &&
           playing->isPlaying && !playing->artworkURL && playing->title.size() == 40;
}

}  // namespace

// What each step of each loop leaves on the director's model, played by its
// own ticks from a new director (step 0) through the loop and back to step 0.
TEST(PreviewDirector, EachStepSetsTheFieldsOfItsScript) {
    using Check = std::function<void(const IslandModel&, const PreviewDirector&)>;
    // These helpers build a check for one step. The inner lambda captures its arguments by value
    // because it is stored in the table and runs long after the helper has returned.
    const auto hoveredCard = [](bool lyrics) {
        return [lyrics](const IslandModel& m, const PreviewDirector&) {
            EXPECT_TRUE(isTrack(m.nowPlaying()));
            EXPECT_TRUE(m.isHovered());
            EXPECT_EQ(m.showsLyrics(), lyrics);
        };
    };
    const auto pill = [](const IslandModel& m, const PreviewDirector&) {
        EXPECT_TRUE(isTrack(m.nowPlaying()));
        EXPECT_FALSE(m.isHovered());
    };
    const auto phase = [](IslandPhase expected) {
        return [expected](const IslandModel& m, const PreviewDirector&) { EXPECT_EQ(m.phase(), expected); };
    };
    const auto level = [](std::optional<LevelHUD> expected) {
        return [expected](const IslandModel& m, const PreviewDirector&) {
            EXPECT_EQ(m.level(), expected);
            EXPECT_TRUE(isTrack(m.nowPlaying()));
        };
    };
    // The meeting stays on the agenda whether or not its popup is open; closing the popup clears
    // just the popup's identifier.
    const auto popup = [](bool shown) {
        return [shown](const IslandModel& m, const PreviewDirector&) {
            EXPECT_TRUE(isTrack(m.nowPlaying()));
            ASSERT_EQ(m.agenda().size(), 1);
            EXPECT_EQ(m.agenda()[0].title, "Design review");
            EXPECT_EQ(m.agenda()[0].join, QUrl("https://zoom.us/j/1"));
            EXPECT_EQ(m.eventPopup(), shown ? std::optional<QString>("preview-meeting") : std::nullopt);
        };
    };
    // Compares the file name alone, as the folder depends on the test's home. The direction tells
    // the two swaps apart: 1 going to the second cover, -1 coming back to the first.
    const auto cover = [](const char* name, int direction) {
        return [name, direction](const IslandModel&, const PreviewDirector& d) {
            ASSERT_TRUE(d.cover());
            EXPECT_EQ(QFileInfo(d.cover()->toLocalFile()).fileName(), QString("style-preview-%1.png").arg(name));
            EXPECT_EQ(d.flip().direction(), direction);
        };
    };
    const auto volume = [](float value) { return LevelHUD{LevelHUD::Kind::volume, value, false, std::nullopt}; };
    const IslandPhase scanning = IslandPhase::scanning("Looking for you", "Hold still");
    const IslandPhase blink = IslandPhase::scanning("Blink to continue", "Face recognized");
    const IslandPhase hi = IslandPhase::recognized("Hi there");

    // A check's place in its list is its step number. Repeated entries are steps on which the
    // shown state is held: each lock-screen cover stays for two ticks, and the greeting of the
    // face scene does too.
    const std::map<PreviewScene, QList<Check>> scripts{
        {PreviewScene::general,
         {[](const IslandModel& m, const PreviewDirector&) {
              EXPECT_FALSE(m.nowPlaying());
              EXPECT_FALSE(m.isHovered());
          },
          pill, hoveredCard(false), pill}},
        {PreviewScene::faceID, {phase(IslandPhase::idle()), phase(scanning), phase(blink), phase(hi), phase(hi)}},
        {PreviewScene::music, {pill, hoveredCard(true), hoveredCard(true), hoveredCard(true)}},
        {PreviewScene::lockScreen, {cover("second", 1), cover("second", 1), cover("first", -1), cover("first", -1)}},
        {PreviewScene::calendar,
         {[](const IslandModel& m, const PreviewDirector&) {
              EXPECT_FALSE(m.eventPopup());
              EXPECT_TRUE(isTrack(m.nowPlaying()));
          },
          popup(true), popup(true), popup(true), popup(false)}},
        {PreviewScene::widgets,
         {level(std::nullopt), level(volume(0.35F)), level(volume(0.7F)),
          level(LevelHUD{LevelHUD::Kind::brightness, 0.5F, false, std::nullopt}), level(std::nullopt)}},
    };

    for (const auto& [scene, checks] : scripts) {
        // A fresh world for each scene, so settings and timers from one loop cannot reach the
        // next.
        Preview w;
        PreviewDirector director(scene, w.services());
        // Asserted because the lists are indexed by step below; a script that grew or shrank has
        // to be matched in the table first.
        ASSERT_EQ(director.stepCount(), checks.size()) << enumText(scene).toStdString();
        EXPECT_FALSE(director.model().isLocked()) << "a preview is never shown locked";
        director.start();
        // One round more than there are steps: with four steps the ticks run from 0 to 4, and the
        // last checks step 0 again. That shows the loop clearing what its later steps had set.
        for (int tick = 0; tick <= checks.size(); ++tick) {
            const int step = tick % int(checks.size());
            SCOPED_TRACE(enumText(scene).toStdString() + " step " + std::to_string(step));
            EXPECT_EQ(director.step(), step);
            checks[step](director.model(), director);
            // Advancing after the checks lets the first round see the director as start() left it,
            // before any tick.
            w.env.clock().advance(kTick);
        }
    }
}

TEST(PreviewDirector, TheSamplesAreMadeOncePerProcess) {
    Preview w;
    const NowPlaying& track = PreviewDirector::track(w.env.clock());
    w.env.clock().advance(60);
    // Comparing addresses shows that the same object comes back, not an equal one made again a
    // minute later.
    EXPECT_EQ(&PreviewDirector::track(w.env.clock()), &track);
    EXPECT_EQ(PreviewDirector::track(w.env.clock()).anchoredAt, track.anchoredAt) << "not renewed";
    const AgendaEvent& meeting = PreviewDirector::meeting(w.env.clock());
    EXPECT_EQ(meeting.start.secsTo(meeting.end), 1800);
    EXPECT_EQ(meeting.tint, QColor::fromRgb(0, 122, 255));

    const Lyrics& lyrics = PreviewDirector::lyrics();
    ASSERT_EQ(lyrics.lines.size(), 3);
    EXPECT_TRUE(lyrics.isSynced);
    EXPECT_EQ(lyrics.source, "preview");
    // Start, end and text length of each line. Each line ends where the next begins, and the
    // track's position of 47 falls within the second, from 44 to 58.
    const QList<std::tuple<double, double, qsizetype>> lines{{30, 44, 34}, {44, 58, 37}, {58, 64, 34}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lyrics.lines[i].time, std::get<0>(lines[i])) << i;
        EXPECT_EQ(lyrics.lines[i].end, std::get<1>(lines[i])) << i;
        EXPECT_EQ(lyrics.lines[i].text.size(), std::get<2>(lines[i])) << i;
    }
}

// One timer however often the stage appears; a pause keeps the step shown
// and the loop resumes after it.
TEST(PreviewDirector, StartsOneTimerAndResumesWhereItStopped) {
    Preview w;
    PreviewDirector director(PreviewScene::widgets, w.services());
    // Counted before start() and compared as a difference, so timers that were already scheduled
    // do not matter.
    const int before = w.env.clock().scheduledCount();
    director.start();
    director.start();
    EXPECT_EQ(w.env.clock().scheduledCount(), before + 1);
    w.env.clock().advance(kTick);
    EXPECT_EQ(director.step(), 1) << "one timer, one step a tick";
    w.env.clock().advance(kTick);
    EXPECT_EQ(director.step(), 2);

    director.stop();
    EXPECT_FALSE(director.isPlaying());
    EXPECT_EQ(w.env.clock().scheduledCount(), before);
    // Ten ticks would have moved the loop had the timer survived; stop() must take it off the
    // clock, not merely ignore it.
    w.env.clock().advance(10 * kTick);
    EXPECT_EQ(director.step(), 2) << "paused on the step shown";
    director.start();
    w.env.clock().advance(kTick);
    // A whole tick after resuming brings the step that follows the paused one, the brightness
    // level, and not the start of the loop.
    EXPECT_EQ(director.step(), 3);
    EXPECT_EQ(director.model().level()->kind, LevelHUD::Kind::brightness);
}

TEST(PreviewDirector, ReducedMotionKeepsThePreviewOnItsFirstStep) {
    Preview w;
    // Set before the director is built and started, so the preference is already in place when
    // start() decides whether to schedule its timer.
    w.accessibility().setReducesMotion(true);
    PreviewDirector director(PreviewScene::faceID, w.services());
    const int before = w.env.clock().scheduledCount();
    director.start();
    EXPECT_FALSE(director.isPlaying());
    EXPECT_EQ(w.env.clock().scheduledCount(), before);
    // Twenty seconds would cover twelve ticks of 1.6.
    w.env.clock().advance(20);
    EXPECT_EQ(director.step(), 0);
    EXPECT_TRUE(director.model().phase().isIdle());
}

// The music loop opens the card as the user left it: lyrics unless the
// stored choice is false; a value of another type counts as unset.
TEST(PreviewDirector, TheMusicLoopShowsTheStoredLyricsChoice) {
    // The invalid QVariant stands for a key that is not stored at all, so it is not written below.
    // The text "no" is not read as a boolean and gives the default, true.
    const QList<std::pair<QVariant, bool>> cases{{QVariant(), true}, {false, false}, {true, true}, {"no", true}};
    for (const auto& [stored, shows] : cases) {
        Preview w;
        if (stored.isValid()) w.env.defaults().set(Settings::showLyrics.text(), stored);
        PreviewDirector director(PreviewScene::music, w.services());
        // Steps the loop by hand to step 1, where the card opens; no timer is needed.
        director.advance();
        EXPECT_EQ(director.model().showsLyrics(), shows) << stored.toString().toStdString();
        // The lyrics are on the model even when the choice hides them; the setting governs just
        // whether they show.
        EXPECT_EQ(director.model().lyrics(), PreviewDirector::lyrics());
    }
}

// Playing every loop through, with the stage drawing it, writes nothing:
// the settings file stays byte for byte as it was.
TEST(PreviewDirector, EveryStepOfEveryLoopLeavesTheSettingsFileAsItWas) {
    // The settings are kept in a real file here, since the test compares its bytes.
    Preview w({.defaultsInFile = true});
    w.env.defaults().set(Settings::showLyrics.text(), true);
    w.env.defaults().set(Settings::coverStyle.text(), "slide");
    w.env.defaults().set(Settings::islandStyle.text(), "floating");
    // Goes through the shared flip, which stores the style over the "slide" written above. It has
    // to come before the file is read, or this change would look like one made by a preview.
    w.shared.setStyle(CoverStyle::crossfade);
    QFile file(w.env.defaultsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    CardPainters cards;
    for (const PreviewScene scene : kScenes) {
        PreviewDirector director(scene, w.services());
        PreviewStage stage(director, cards, w.env.defaults(), w.env.clock(),
                           [](CoverFlip&) { return std::make_unique<PlainArtwork>(); });
        director.start();
        // Twice round each loop, so the return to step 0 is covered as well.
        for (int i = 0; i < 2 * director.stepCount(); ++i) {
            // The stage is drawn on every step before the clock moves, so drawing is held to the
            // same rule as stepping.
            stage.picture(PreviewStage::kIdealWidth, FrameTime::now(w.env.clock()));
            w.env.clock().advance(kTick);
        }
        if (scene == PreviewScene::lockScreen) {
            // The director's flip follows the style of the island's own flip, handed in through
            // the services.
            EXPECT_EQ(director.flip().style(), CoverStyle::crossfade);
        }
        if (scene == PreviewScene::general) {
            // The stored choice is true, so false can come only from the general loop's open card,
            // and it stays on the model without reaching the settings.
            EXPECT_FALSE(director.model().showsLyrics()) << "ran its third step";
        }
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(w.env.defaults().stringValue(Settings::coverStyle.text()), "crossfade");
}

TEST(PreviewDirector, AMissingSwatchIsDrawnOnceInItsColour) {
    Preview w;
    const QString folder = PreviewDirector::cacheFolder();
    EXPECT_TRUE(folder.startsWith(w.env.home())) << "under the user's home";
    const std::map<PreviewDirector::Swatch, QColor> colours{
        {PreviewDirector::Swatch::first, QColor::fromRgbF(0.42F, 0.17F, 0.20F)},
        {PreviewDirector::Swatch::second, QColor::fromRgbF(0.16F, 0.28F, 0.45F)}};
    // The two opposite corners stand for a flat fill, with a tolerance of 1 for turning fractions
    // into bytes: 0.42 × 255 is 107.1. The file must be readable by neither the group nor others.
    for (const auto& [swatch, colour] : colours) {
        const auto url = PreviewDirector::swatch(swatch, folder);
        ASSERT_TRUE(url);
        const QImage image(url->toLocalFile());
        EXPECT_EQ(image.size(), QSize(160, 160));
        EXPECT_TRUE(ImageChecks::near(image.pixelColor(0, 0), colour, 1))
            << image.pixelColor(0, 0).name().toStdString();
        EXPECT_TRUE(ImageChecks::near(image.pixelColor(159, 159), colour, 1));
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 255);
        EXPECT_EQ(QFileInfo(url->toLocalFile()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    }
}

// A file already there is the user's business: shown as it is, never
// checked or drawn again.
TEST(PreviewDirector, AnExistingSwatchIsUsedUntouched) {
    Preview w;
    const QString folder = PreviewDirector::cacheFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    // The second swatch is the one to plant, because the lock-screen loop starts on it and asks
    // for it while the director is being built.
    QFile planted(folder + "/style-preview-second.png");
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    // Bytes that no image reader accepts: a director that checked the file or drew it again would
    // change them.
    planted.write("not a picture at all");
    planted.close();
    PreviewDirector director(PreviewScene::lockScreen, w.services());
    ASSERT_TRUE(director.cover());
    EXPECT_EQ(director.cover()->toLocalFile(), planted.fileName());
    ASSERT_TRUE(planted.open(QIODevice::ReadOnly));
    EXPECT_EQ(planted.readAll(), "not a picture at all");
}

// A link planted where a swatch goes is replaced, never written through.
TEST(PreviewDirector, ALinkAtTheSwatchsPathIsNotFollowed) {
    Preview w;
    const QString folder = PreviewDirector::cacheFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = w.env.home() + "/elsewhere.png";
    // The link points at a file that does not exist, so writing through it would create the
    // target; its absence below shows that this did not happen.
    ASSERT_TRUE(QFile::link(target, folder + "/style-preview-first.png"));
    const auto url = PreviewDirector::swatch(PreviewDirector::Swatch::first, folder);
    ASSERT_TRUE(url);
    EXPECT_FALSE(QFileInfo::exists(target));
    // The path now holds a plain file with the picture in it, in place of the link.
    EXPECT_FALSE(QFileInfo(url->toLocalFile()).isSymLink());
    EXPECT_EQ(QImage(url->toLocalFile()).size(), QSize(160, 160));
}

// A cache that cannot be written leaves the cover out, quietly; the next
// swap tries again.
TEST(PreviewDirector, AnUnwritableCacheLeavesTheCoverEmptyAndLogsNothing) {
    Preview w;
    const QString folder = w.env.home() + "/Library/Caches/Brimvale";
    // Just the parent is made, so that the folder's own name is free for the blocking file.
    ASSERT_TRUE(QDir().mkpath(w.env.home() + "/Library/Caches"));
    QFile blocker(folder);  // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PreviewDirector director(PreviewScene::lockScreen, w.services(folder));
    EXPECT_FALSE(director.cover());
    EXPECT_TRUE(director.flip().startedAt()) << "the turn still runs, to the placeholder";
    EXPECT_TRUE(w.env.logLines().isEmpty()) << w.env.logLines().join('\n').toStdString();

    // With the blocker gone nothing exists at the path, so the next cover also needs the folder to
    // be made.
    ASSERT_TRUE(QFile::remove(folder));
    director.start();
    // Two ticks lead to step 2, the first swap after the start, which asks for the first swatch;
    // step 1 still holds the second.
    w.env.clock().advance(2 * kTick);
    ASSERT_TRUE(director.cover());
    EXPECT_TRUE(director.cover()->toLocalFile().endsWith("style-preview-first.png"));
}
