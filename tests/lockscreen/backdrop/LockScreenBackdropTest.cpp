/*
 * Follows the lock-screen backdrop from its show conditions to the release of its memory. The
 * first tests call update() directly with a lock state and a screen, then read the windows, the
 * log and what the simulated window server recorded. The later ones go through the whole
 * lock-screen subsystem: it is attached and told its screen, the simulated lock is switched, and
 * the clock's pending work is run before the results are checked. Windows outlive an unlock while
 * their views do not, a rule that several tests return to.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QWidget>

#include "base/SettingsKeys.h"
#include "lockscreen/LockScreenSubsystem.h"
#include "lockscreen/MusicBeat.h"
#include "lockscreen/backdrop/LockScreenBackdrop.h"
#include "lockscreen/backdrop/LockScreenBackdropView.h"
#include "lockscreen/backdrop/LockScreenWords.h"
#include "model/IslandModel.h"
#include "model/lyrics/LyricClock.h"
#include "model/media/CoverFlip.h"
#include "platform/UserDefaults.h"
#include "platform/screens/LockScreenSpace.h"
#include "platform/screens/WindowServer.h"
#include "platform/sim/sound/SimAudioTap.h"
#include "support/PlainArtwork.h"
#include "support/TestHost.h"
#include "support/TestLockScreen.h"
#include "support/TestModel.h"
#include "support/TestScreens.h"
#include "support/TestTracks.h"
#include "ui/paint/PathFill.h"
#include "ui/paint/PolylineStroke.h"

namespace {

// Logged again for each window at each update, so tests expect it several times.
constexpr const char* kUnavailable = "backdrop: lock-screen layer unavailable";

// A backdrop on the simulated desktop, its model locked with music playing.
struct World {
    World() {
        env.host().screens().setScreens({TestScreens::notchedBuiltIn(), TestScreens::studio()});
        model.setNowPlaying(TestTracks::song());
        model.setMusicOnLock(true);
    }

    QStringList backdropLines() const { return env.logMessages().filter(QRegularExpression("^backdrop: ")); }
    // The window server knows each window by this name, which carries the display number.
    SimWindowServer::Window recorded(quint32 display) {
        return env.host().windowServer().window(QStringLiteral("lockScreenBackdrop.%1").arg(display));
    }
    QList<quint32> displays() const {
        QList<quint32> list;
        for (const auto& w : backdrop.windows()) list.append(w.display);
        return list;
    }

    // Members are built in this order and destroyed in reverse: the model and the backdrop use the
    // simulated host and must not outlive it.
    TestHost env;
    TestModel model{env, IslandModel::Role::preview};
    LockScreenBackdrop backdrop{
        model,
        {env.host().screens(), env.defaults(), env.host().windowServer(), env.host().lockScreenSpace(), nullptr}};
    const std::optional<ScreenInfo> screen = TestScreens::notchedBuiltIn();
};

}  // namespace

TEST(LockScreenBackdrop, ShowsOnlyWhenLockedEnabledWithMusicAtTheLockATrackAndAScreen) {
    // An empty setting means nothing was written, and that counts as on. A stored Boolean false
    // switches the backdrop off; the string "no" does not.
    const struct {
        const char* name;
        bool locked;
        std::optional<QVariant> setting;
        bool musicOnLock;
        bool track;
        bool screen;
        bool shows;
    } cases[] = {
        {"all there", true, {}, true, true, true, true},
        {"unlocked", false, {}, true, true, true, false},
        {"switched off", true, QVariant(false), true, true, true, false},
        {"switched on", true, QVariant(true), true, true, true, true},
        {"not a Boolean: on", true, QVariant(QStringLiteral("no")), true, true, true, true},
        {"paused at the lock", true, {}, false, true, true, false},
        {"no track", true, {}, true, false, true, false},
        {"no screen", true, {}, true, true, false, false},
    };
    for (const auto& c : cases) {
        // A new world for each row, so log lines, settings and windows can't carry over.
        World w;
        if (c.setting) w.env.defaults().set(Settings::lockScreenBackdrop.text(), *c.setting);
        w.model.setMusicOnLock(c.musicOnLock);
        if (!c.track) w.model.setNowPlaying(std::nullopt);
        // Asks the setting alone: it stays true while unlocked, without a track or without a
        // screen.
        EXPECT_EQ(LockScreenBackdrop::isEnabled(w.env.defaults()), std::string(c.name) != "switched off") << c.name;
        w.backdrop.update(c.locked, c.screen ? w.screen : std::nullopt);
        EXPECT_EQ(w.backdrop.isShowing(), c.shows) << c.name;
        // One screen is passed in, yet both desktop screens get a window.
        EXPECT_EQ(w.backdrop.windows().size(), c.shows ? 2 : 0) << c.name;
        EXPECT_EQ(w.backdropLines().size(), c.shows ? 2 : 0) << c.name;
    }
}

TEST(LockScreenBackdrop, EachNumberedScreenGetsAClearWindowAboveTheLoginWindow) {
    World w;
    ScreenInfo unnumbered = TestScreens::plain(3, "Projector");
    // The display still has the number 3; it is this flag that keeps it out.
    unnumbered.isNumbered = false;
    w.env.host().screens().setScreens({TestScreens::notchedBuiltIn(), TestScreens::studio(), unnumbered});
    w.backdrop.update(true, w.screen);

    EXPECT_EQ(w.backdropLines(), (QStringList{"backdrop: on Built-in Retina Display", "backdrop: on Studio Display"}))
        << "in screen order; none for the screen without a number";
    EXPECT_EQ(w.displays(), (QList<quint32>{1, 2}));
    // Qt's frames: y down from the first screen's top.
    EXPECT_EQ(w.backdrop.window(1)->geometry(), QRect(0, 0, 1512, 982));
    // The second screen is 1080 high and shares its bottom line with the first, which is 982 high,
    // so its top lies 98 above: 982 − 1080 = −98.
    EXPECT_EQ(w.backdrop.window(2)->geometry(), QRect(1512, -98, 1920, 1080));
    const SimWindowSpaces& spaces = w.env.host().windowSpaces();
    // Both windows go into one shared space, with one move each.
    ASSERT_EQ(spaces.spaces().size(), 1);
    ASSERT_EQ(spaces.moves().size(), 2);
    for (quint32 display : {1u, 2u}) {
        QWidget* window = w.backdrop.window(display);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowTransparentForInput));
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        EXPECT_TRUE(window->testAttribute(Qt::WA_TranslucentBackground));
        const auto recorded = w.recorded(display);
        // The window level stays at normal: the place above the login window comes from the space
        // it is moved into.
        EXPECT_EQ(recorded.level, WindowServer::kNormalLevel);
        EXPECT_EQ(recorded.behavior, 81);
        EXPECT_FALSE(recorded.hasShadow);
        EXPECT_TRUE(recorded.ignoresMouse);
        EXPECT_EQ(recorded.orderedFront, 1);
        // Displays are numbered 1 and 2 and were opened in that order, so the number less one is
        // the index of the move.
        EXPECT_EQ(spaces.moves()[display - 1],
                  (SimWindowSpaces::Move{spaces.spaces()[0].id, {quint32(window->winId())}, 7}));
    }
    for (const auto& state : w.backdrop.windows()) EXPECT_TRUE(state.inLockSpace);
}

TEST(LockScreenBackdrop, ShowingAgainRefitsAndKeepsTheViewsHidingEndsThemAndKeepsTheWindows) {
    World w;
    w.backdrop.update(true, w.screen);
    QWidget* first = w.backdrop.window(1);
    // Ids count up as views are made, so an unchanged id proves a kept view and a higher one a new
    // view.
    const auto views = [&w] {
        QList<std::optional<int>> ids;
        for (const auto& state : w.backdrop.windows()) ids.append(state.hostedViewId);
        return ids;
    };
    EXPECT_EQ(views(), (QList<std::optional<int>>{1, 2}));

    // A wake while locked, the second display now larger.
    w.env.host().screens().setScreens({TestScreens::notchedBuiltIn(), TestScreens::plain(2, "Studio Display")});
    w.backdrop.update(true, w.screen);
    EXPECT_EQ(w.backdrop.window(1), first);
    EXPECT_EQ(views(), (QList<std::optional<int>>{1, 2})) << "the views are kept";
    // The second screen went from 1920 × 1080 to 1512 × 982; now as high as the first, it starts
    // at y 0 and no longer at −98.
    EXPECT_EQ(w.backdrop.window(2)->geometry(), QRect(1512, 0, 1512, 982));
    EXPECT_EQ(w.backdrop.windows()[1].frame, QRectF(1512, 0, 1512, 982));

    // Unplugged: its window goes; plugged back: a new window and view.
    w.env.host().screens().setScreens({TestScreens::notchedBuiltIn()});
    w.backdrop.update(true, w.screen);
    EXPECT_EQ(w.displays(), QList<quint32>{1});
    EXPECT_EQ(w.recorded(2).orderedOut, 1);
    w.env.host().screens().setScreens({TestScreens::notchedBuiltIn(), TestScreens::studio()});
    w.backdrop.update(true, w.screen);
    // Display 1 kept view 1 throughout; display 2 lost view 2 with its window and gets the next
    // id.
    EXPECT_EQ(views(), (QList<std::optional<int>>{1, 3}));

    // Hidden: still in the table, off the screen, without views; twice is the same.
    const int lines = int(w.env.logMessages().size());
    w.backdrop.update(false, w.screen);
    w.backdrop.update(false, w.screen);
    EXPECT_EQ(w.env.logMessages().size(), lines) << "hiding says nothing";
    EXPECT_EQ(w.backdrop.window(1), first);
    // No events are processed in between, so the view is gone by the time update() returns.
    EXPECT_EQ(first->findChildren<QWidget*>().size(), 0);
    for (const auto& state : w.backdrop.windows()) {
        EXPECT_FALSE(state.visible);
        EXPECT_EQ(state.hostedViewId, std::nullopt);
    }
    // Shown again: the same windows with fresh views.
    w.backdrop.update(true, w.screen);
    EXPECT_EQ(w.backdrop.window(1), first);
    // 3 was the last id used, so two new views get 4 and 5.
    EXPECT_EQ(views(), (QList<std::optional<int>>{4, 5}));
    EXPECT_TRUE(first->isVisible());
}

TEST(LockScreenBackdrop, WithoutTheLockScreenLayerEachWindowSaysSoAndShowsBelowIt) {
    World w;
    w.env.host().windowSpaces().setAvailable(false);
    w.backdrop.update(true, w.screen);
    w.backdrop.update(true, w.screen);
    // The failure is logged before the window's own line, and once for each window. The second
    // update tries again and reports it anew: eight lines in all.
    const QStringList once{kUnavailable, "backdrop: on Built-in Retina Display", kUnavailable,
                           "backdrop: on Studio Display"};
    EXPECT_EQ(w.backdropLines(), once + once);
    // The missing layer costs the height only: windows still open and count as showing.
    EXPECT_TRUE(w.backdrop.isShowing());
    for (const auto& state : w.backdrop.windows()) {
        EXPECT_FALSE(state.inLockSpace);
        EXPECT_TRUE(state.visible);
    }
}

TEST(LockScreenBackdrop, TheViewsComeFromTheFactoryWithTheirDisplay) {
    World w;
    QList<quint32> asked;
    // A second backdrop on the same services; the world's own is never updated here, so the
    // windows are this one's.
    LockScreenBackdrop backdrop(w.model,
                                {w.env.host().screens(), w.env.defaults(), w.env.host().windowServer(),
                                 w.env.host().lockScreenSpace(), nullptr},
                                [&asked](IslandModel&, quint32 display, QWidget& window) {
                                    asked.append(display);
                                    // The window is the parent, so Qt deletes the view with it.
                                    auto* view = new QWidget(&window);
                                    view->setObjectName(QStringLiteral("view %1").arg(display));
                                    return view;
                                });
    backdrop.update(true, w.screen);
    EXPECT_EQ(asked, (QList<quint32>{1, 2}));
    QWidget* view = backdrop.window(2)->findChild<QWidget*>("view 2");
    ASSERT_NE(view, nullptr);
    // The factory set no size; the backdrop fits the view to its window, in the window's own
    // coordinates, hence 0, 0 although the window sits at (1512, −98).
    EXPECT_EQ(view->geometry(), QRect(0, 0, 1920, 1080)) << "the window's size";
}

// The lock screen's door on the simulated desktop, through lock, a display
// unplugged, unlock and a repeated unlock notice.
TEST(LockScreenBackdrop, FollowsTheLockOnTwoScreensAndStopsTheBeatOnceAtUnlock) {
    TestHost env;
    SimulatedHost& host = env.host();
    host.screens().setScreens({TestScreens::notchedBuiltIn(), TestScreens::studio()});
    // With the real beat on, the beat taps the sound output, so its stop can be counted as a
    // destroyed tap.
    Settings::lockScreenRealBeat.write(env.defaults(), true);
    TestModel model(env, IslandModel::Role::preview);
    CoverFlip covers(env.clock(), env.defaults());
    QWidget island;
    LockScreenSubsystem door(model, TestLockScreen::services(host, covers));
    door.attach(island, {});
    door.placed(TestScreens::notchedBuiltIn());
    model.setNowPlaying(TestTracks::song());
    const auto backdropLines = [&env] { return env.logMessages().filter(QRegularExpression("^backdrop: ")); };
    const auto destroyedTaps = [&host] { return host.simulated<SimAudioTap>()->calls().filter("destroyTap").size(); };

    host.screenLock().setLocked(true);
    // Runs what the lock notice left waiting on the clock; the same follows each change below.
    env.clock().runPending();
    LockScreenBackdrop* backdrop = door.backdropIfMade();
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdropLines(), (QStringList{"backdrop: on Built-in Retina Display", "backdrop: on Studio Display"}));
    const auto described = [&door] {
        QJsonObject line;
        door.describe(line);
        return line["backdrop"].toObject();
    };
    const QJsonArray windows = described().value("windows").toArray();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(described().value("showing"), QJsonValue(true));
    // The whole object is compared, so an extra key fails too. The frame keeps y up: 0 here, where
    // the Qt window is at −98.
    EXPECT_EQ(
        windows[1].toObject(),
        (QJsonObject{
            {"display", 2}, {"frame", QJsonArray{1512, 0, 1920, 1080}}, {"inLockSpace", true}, {"hostedViewId", 2}}));
    EXPECT_TRUE(door.beat().isRunning());

    host.screens().setScreens({TestScreens::notchedBuiltIn()});
    env.clock().runPending();
    // Skips the two lines from the lock itself.
    EXPECT_EQ(backdropLines().mid(2), (QStringList{"backdrop: displays changed while locked — setting up again",
                                                   "backdrop: on Built-in Retina Display"}));
    EXPECT_EQ(backdrop->windows().size(), 1);
    EXPECT_EQ(backdrop->window(2), nullptr);

    host.screenLock().setLocked(false);
    env.clock().runPending();
    EXPECT_FALSE(backdrop->isShowing());
    EXPECT_FALSE(backdrop->window(1)->isVisible());
    EXPECT_FALSE(door.beat().isRunning());
    EXPECT_EQ(destroyedTaps(), 1);

    // The screen is already unlocked, so the signal is sent by hand to play a repeated notice.
    emit host.screenLock().screenUnlocked();
    env.clock().runPending();
    EXPECT_EQ(backdropLines().size(), 4);
    EXPECT_EQ(destroyedTaps(), 1) << "the beat was stopped once";
    EXPECT_EQ(described().value("showing"), QJsonValue(false));
    // A default QJsonValue is null, and a missing key would be undefined and unequal: the key
    // stays, with null for no view.
    EXPECT_EQ(described().value("windows").toArray()[0].toObject().value("hostedViewId"), QJsonValue());
}

namespace {

// Stands in for the words painter: painting does nothing, while the clock is real and borrowed, so
// it must outlive this object.
class NoWords final : public LockScreenWords {
public:
    explicit NoWords(const LyricClock& clock) : m_clock(clock) {}
    void paintBlobs(QPainter&, const QRectF&, const ArtworkPalette&, double) const override {}
    void paintWords(QPainter&, const QRectF&, const Words&, double) const override {}
    const LyricClock& clock() const override { return m_clock; }

private:
    const LyricClock& m_clock;
};

// The lock screen's door on the simulated desktop's two screens, its views
// drawing plain covers, a track with a cover playing.
struct Door {
    // The painters are set before attaching and the screen is placed before any lock, so the first
    // lock finds all it needs.
    Door() {
        host.screens().setScreens({TestScreens::notchedBuiltIn(), TestScreens::studio()});
        door.setViews(artwork, words);
        door.attach(island, {});
        door.placed(TestScreens::notchedBuiltIn());
        NowPlaying track = TestTracks::song();
        track.artworkURL = QUrl("https://covers.example/1.png");
        artwork.setColour(*track.artworkURL, Qt::darkCyan);
        model.setNowPlaying(track);
    }
    void lock(bool locked) {
        host.screenLock().setLocked(locked);
        env.clock().runPending();
    }

    TestHost env;
    SimulatedHost& host = env.host();
    TestModel model{env, IslandModel::Role::preview};
    CoverFlip covers{env.clock(), env.defaults()};
    QWidget island;
    LockScreenSubsystem door{model, TestLockScreen::services(host, covers)};
    PlainArtwork artwork;
    LyricClock lyricClock{env.defaults(), host.audioHardware()};
    NoWords words{lyricClock};
};

}  // namespace

// The player's favourite is no field of the model: a change the player tells
// of (a like from the island's card, a toggle answered late) redraws the
// backdrop's star.
TEST(LockScreenBackdrop, AFavouriteThePlayerTellsOfRedrawsEveryDisplay) {
    TestHost env;
    SimulatedHost& host = env.host();
    host.screens().setScreens({TestScreens::notchedBuiltIn(), TestScreens::studio()});
    TestModel model(env, IslandModel::Role::preview);
    CoverFlip covers(env.clock(), env.defaults());
    QWidget island;
    LockScreenSubsystem door(model, TestLockScreen::services(host, covers));
    PlainArtwork artwork;
    LyricClock lyricClock{env.defaults(), host.audioHardware()};
    NoWords words{lyricClock};
    door.setViews(artwork, words);
    // Catches the callback the door registers while attaching, so the test can speak for the
    // player later. Door above attaches with an empty player, so the parts are put together by
    // hand here.
    std::function<void()> favouriteChanged;
    LockScreenController::Player player;
    player.watchFavourite = [&](QObject*, std::function<void()> changed) { favouriteChanged = std::move(changed); };
    door.attach(island, player);
    // Calling an empty std::function throws, so stop here if attaching registered nothing.
    ASSERT_TRUE(favouriteChanged);
    door.placed(TestScreens::notchedBuiltIn());
    model.setNowPlaying(TestTracks::song());
    host.screenLock().setLocked(true);
    env.clock().runPending();
    LockScreenBackdrop* backdrop = door.backdropIfMade();
    ASSERT_NE(backdrop, nullptr);
    struct Paints : QObject {
        int count = 0;
        // Returns false to let the event go on to the view: it is counted, not swallowed.
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++count;
            return false;
        }
    };
    Paints paints[2];
    for (quint32 display : {1u, 2u}) {
        QWidget* view = backdrop->window(display)->findChild<LockScreenBackdropView*>();
        ASSERT_NE(view, nullptr);
        view->installEventFilter(&paints[display - 1]);
    }
    // Works off the paints that come from showing the windows, so that after the reset only the
    // favourite's repaints count.
    QCoreApplication::processEvents();
    for (Paints& p : paints) p.count = 0;
    favouriteChanged();
    QCoreApplication::processEvents();
    // More than none, not exactly one: Qt may merge or split repaints.
    EXPECT_GT(paints[0].count, 0);
    EXPECT_GT(paints[1].count, 0);
}

// The styles' big pictures live only while the lock screen shows: at the
// unlock the views, the windows' screen-sized pictures, the scratch pictures
// of the large fills and strokes and the covers drawn at its sizes all go.
TEST(LockScreenBackdrop, AtTheUnlockNothingBigIsKept) {
    Door d;
    Settings::lockScreenStyle.write(d.env.defaults(), QStringLiteral("aurora"));
    // Twice, because the windows are reused: the second lock has to build up everything again and
    // the second unlock let it go again.
    for (int lock = 0; lock < 2; ++lock) {
        d.lock(true);
        LockScreenBackdrop* backdrop = d.door.backdropIfMade();
        ASSERT_NE(backdrop, nullptr);
        QCoreApplication::processEvents();
        for (quint32 display : {1u, 2u}) {
            QWidget* window = backdrop->window(display);
            ASSERT_NE(window, nullptr);
            ASSERT_NE(window->findChild<LockScreenBackdropView*>(), nullptr);
            // Draws the view at once, without waiting for the platform to ask for a paint.
            window->grab();
            EXPECT_NE(window->backingStore(), nullptr);
        }
        EXPECT_FALSE(d.artwork.calls.isEmpty());
        EXPECT_GT(PathFill::keptBytes() + PolylineStroke::keptBytes(), 0) << "aurora's curtains were drawn";

        d.lock(false);
        SCOPED_TRACE(lock);
        for (quint32 display : {1u, 2u}) {
            QWidget* window = backdrop->window(display);
            ASSERT_NE(window, nullptr) << "the window itself is kept for the next lock";
            EXPECT_EQ(window->findChild<LockScreenBackdropView*>(), nullptr);
            EXPECT_EQ(window->backingStore(), nullptr);
        }
        // The two counts belong to the process, not to one view, so zero after the unlock means
        // nobody holds a scratch picture.
        EXPECT_EQ(PathFill::keptBytes(), 0);
        EXPECT_EQ(PolylineStroke::keptBytes(), 0);
        // One release for each unlock: 1 after the first round, 2 after the second.
        EXPECT_EQ(d.artwork.releases, lock + 1);
    }
}

// A real locker's lock screen stands above every window: nothing opens, no
// scene, glow or beat runs, and the cover still becomes the desktop picture
// that lock screen shows.
TEST(LockScreenBackdrop, UnderALockScreenThatCoversEveryWindowNothingIsDrawn) {
    Door d;
    SimulatedHost& host = d.host;
    host.screenLock().setCoversEveryWindow(true);
    // On, so that a silent beat is due to the covering lock screen and not to the setting.
    Settings::lockScreenRealBeat.write(d.env.defaults(), true);

    d.lock(true);
    // A display change while locked normally sets the windows up again; here it must not open any.
    host.screens().setScreens({TestScreens::notchedBuiltIn()});
    d.env.clock().runPending();
    const LockScreenBackdrop* backdrop = d.door.backdropIfMade();
    ASSERT_NE(backdrop, nullptr);
    EXPECT_FALSE(backdrop->isShowing());
    EXPECT_TRUE(backdrop->windows().isEmpty()) << "no window was ever opened";
    EXPECT_EQ(host.windowServer().window("lockScreenBackdrop.1").orderedFront, 0);
    EXPECT_FALSE(d.door.beat().isRunning());
    EXPECT_TRUE(host.simulated<SimAudioTap>()->calls().isEmpty()) << "the sound output was never tapped";
    // One line for the lock and one for the display change.
    EXPECT_EQ(d.env.logMessages().filter(QRegularExpression("^backdrop: .*covers every window")).size(), 2);
    QJsonObject line;
    d.door.describe(line);
    EXPECT_TRUE(line["wallpaper"].toObject()["lastKey"].isString()) << "the cover goes on as the desktop picture";

    d.lock(false);
    EXPECT_TRUE(backdrop->windows().isEmpty());
}
