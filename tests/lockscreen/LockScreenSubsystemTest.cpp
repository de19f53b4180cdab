/*
 * Drives a simulated host through locking, unlocking, waking and display changes, then checks the
 * model's writes, the log lines and the window moves that follow. The base fixture holds the
 * model, the cover turns and the front door, while mainPanel() builds a panel and connects it to
 * the lock. That connection comes before setLocked(), except where a test starts out locked on
 * purpose. The derived click fixture begins locked with music playing, turns points measured from
 * a display's top-left corner into pointer presses, and reads back just the log lines written
 * since its last look.
 */
#include "base/SettingsKeys.h"
#include "island/IslandPanel.h"
#include "lockscreen/LockScreenSubsystem.h"
#include "lockscreen/backdrop/LockScreenBackdrop.h"
#include "lockscreen/backdrop/LockScreenClick.h"
#include "lockscreen/wallpaper/ArtworkWallpaper.h"
#include "model/IslandModel.h"
#include "model/media/CoverFlip.h"
#include "platform/UserDefaults.h"
#include "platform/input/Accessibility.h"
#include "platform/input/Pointer.h"
#include "platform/machine/SystemLog.h"
#include "platform/screens/Screens.h"
#include "platform/session/ScreenLock.h"
#include "platform/sim/screens/SimWindowSpaces.h"
#include "support/FixedTextMeasurer.h"
#include "support/ModelWrites.h"
#include "support/TestCards.h"
#include "support/TestLockScreen.h"
#include "support/TestMedia.h"
#include "support/TestModel.h"
#include "support/TestPanels.h"
#include "support/TestScreens.h"
#include "support/TestTracks.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The lock screen's front door following the main island panel's window, as
// the program wires them: a lock lifts the window above the lock screen,
// records whether music played, shows the backdrop and watches clicks on it.

namespace {

// Logged when a lock finds a track that is paused. With no track at all this line stays away, and
// the wallpaper may write its own line instead.
constexpr const char* kPaused = "lock: music paused — leaving the lock screen as it is";
constexpr const char* kNoSpaces = "Brimvale: lock-screen layer unavailable; island shows only while unlocked";

// A 1512 × 982 display with a 192-point notch, 32 high, and a 1920 × 1080
// display right of it, without a notch.
ScreenInfo builtIn() { return TestScreens::notchedBuiltIn(32); }
ScreenInfo studio() { return TestScreens::studio(); }

// Pointer positions count y upwards, so 970 on the 982-high display is 12 points below its top
// edge, within the notch's 32, and 756 is the middle of its width.
const QPointF kOnIsland1(756, 970);

using Fields = ModelWrites::Fields;

// env, player and modes come from TestMedia. The members are built in declaration order, and that
// order matters: the front door takes the model and the covers, and wallpaper is then fetched from
// the front door.
class LockScreenSubsystemTest : public ::testing::Test, public TestMedia {
protected:
    // This body runs after the members are built, so the front door already exists when the two
    // displays are set.
    LockScreenSubsystemTest() { env.host().screens().setScreens({builtIn(), studio()}); }

    void moveTo(const QPointF& point) { env.host().pointer().moveTo(point); }

    // The main panel, its lock followed by the door.
    std::unique_ptr<IslandPanel> mainPanel() {
        auto panel = std::make_unique<IslandPanel>(model, std::nullopt, TestPanels::services(env.host(), cards));
        TestPanels::followLock(*panel, *lockScreen, player, modes);
        // This call places the panel, so a panel made here starts with one placement behind it.
        // Tests that count placements or their log lines begin from that one.
        panel->followBuiltInDisplay(builtIn());
        return panel;
    }

    // The lock screen's front door for a model, as the program makes it.
    std::unique_ptr<LockScreenSubsystem> lockScreenFor(IslandModel& shown) {
        return std::make_unique<LockScreenSubsystem>(shown, TestLockScreen::services(env.host(), covers));
    }

    QStringList logMatching(const QString& pattern) const {
        // The pattern is tried on each message by itself, so a leading ^ ties it to the message's
        // prefix: "^lock: " finds kPaused but not "click: lock screen like".
        return env.logMessages().filter(QRegularExpression(pattern));
    }

    FixedTextMeasurer measurer;
    TestCards cards;
    TestModel model{env, IslandModel::Role::preview};
    CoverFlip covers{env.clock(), env.defaults()};
    std::unique_ptr<LockScreenSubsystem> lockScreen = lockScreenFor(model);
    // Fetched once from the front door, so it is not to be used after a test resets lockScreen.
    ArtworkWallpaper& wallpaper = *lockScreen->wallpaper();
};

}  // namespace

// Goes through one lock with the track paused, three repeats of the set-up during that lock, an
// unlock, and a second lock with the track playing. The record may change at the first and last of
// these steps but not in between.
TEST_F(LockScreenSubsystemTest, LockRecordsWhetherMusicPlayedOnlyAtItsFirstCall) {
    auto panel = mainPanel();
    model.setNowPlaying(TestTracks::song(false));
    // Starts from the opposite of the expected value, so that the false read after the lock proves
    // that the lock wrote it.
    wallpaper.setMusicOnLock(true);
    ModelWrites writes(model);

    env.host().screenLock().setLocked(true);
    EXPECT_EQ(writes.take(),
              (Fields{"musicOnLock", "isLocked", "isHovered", "coverRevealed", "revealedDisplay", "coverEnlarged"}));
    EXPECT_TRUE(model.isLocked());
    EXPECT_FALSE(model.musicOnLock());
    EXPECT_FALSE(wallpaper.musicOnLock());
    EXPECT_EQ(logMatching("^lock: "), QStringList{kPaused});
    // The pointer is not null here: the lock makes the backdrop even when it has no reason to show
    // it.
    EXPECT_FALSE(lockScreen->backdropIfMade()->isShowing()) << "nothing was playing at the lock";

    // A wake, a change of displays and a repeated notice while locked set
    // things up again without recording anew.
    model.setNowPlaying(TestTracks::song(true));
    // Empties the record, so that the loop below judges just the writes made by the wake, the
    // display change and the repeated notice.
    writes.take();
    env.host().screenLock().wake();
    env.host().screens().setScreens({builtIn(), studio()});
    // Emits the signal directly while the state is already locked, which gives a second notice
    // without an unlock between. It adds no backdrop line, as the two lines expected below show.
    emit env.host().screenLock().screenLocked();
    // Other fields may be written again during the repeats; the rule is that musicOnLock is not
    // among them.
    for (const auto& field : writes.take()) EXPECT_NE(field, "musicOnLock");
    EXPECT_FALSE(model.musicOnLock());
    EXPECT_EQ(logMatching("^lock: "), QStringList{kPaused});
    EXPECT_EQ(logMatching("^backdrop: "), (QStringList{"backdrop: screens woke while locked — setting up again",
                                                       "backdrop: displays changed while locked — setting up again"}));

    // Unlocked, a wake or a change of displays does nothing of the kind.
    env.host().screenLock().setLocked(false);
    EXPECT_FALSE(model.isLocked());
    env.host().screenLock().wake();
    env.host().screens().setScreens({builtIn()});
    // Still the two lines from the locked period, so neither the wake nor the loss of a display
    // added one.
    EXPECT_EQ(logMatching("^backdrop: ").size(), 2);

    // The next lock records again.
    env.host().screenLock().setLocked(true);
    // The track set during the first lock is still playing, so this lock records true. It writes
    // no line of its own, which keeps the "lock:" count at one.
    EXPECT_TRUE(model.musicOnLock());
    EXPECT_TRUE(wallpaper.musicOnLock());
    EXPECT_EQ(logMatching("^lock: ").size(), 1);
}

// Having no track differs from having a paused one: no "lock:" line appears, and the wallpaper
// reports the lock as long as its setting is on.
TEST_F(LockScreenSubsystemTest, LockingWithNothingPlayingWritesOnlyTheWallpaperLine) {
    auto panel = mainPanel();
    moveTo(kOnIsland1);
    // Without a hover to begin with, the check after the lock would pass even if the lock closed
    // nothing.
    ASSERT_TRUE(model.isHovered());
    env.host().screenLock().setLocked(true);
    EXPECT_TRUE(logMatching("^lock: ").isEmpty());
    EXPECT_FALSE(model.isHovered()) << "the lock closes the island";
    EXPECT_EQ(logMatching("^wallpaper: "), QStringList{"wallpaper: locked with nothing playing"});

    env.host().screenLock().setLocked(false);
    Settings::artworkWallpaper.write(env.defaults(), false);
    env.host().screenLock().setLocked(true);
    EXPECT_EQ(logMatching("^wallpaper: ").size(), 1) << "not while the cover wallpaper is off";
}

TEST_F(LockScreenSubsystemTest, LockAndUnlockMoveThePanelAboveTheLockScreenAndBack) {
    SimWindowSpaces& spaces = env.host().windowSpaces();
    // Gives the ordinary space a number that can be recognised later: the unlock has to bring the
    // window back to 3.
    spaces.setActiveSpace(3);
    auto panel = mainPanel();
    const quint32 window = panel->window().windowNumber();
    // The panel's own moves; the backdrop's windows go into the same space.
    const auto panelMoves = [&spaces, window] {
        // Keeps the moves whose window list is exactly the panel's window. A move that carried the
        // panel together with other windows would not be counted.
        QList<SimWindowSpaces::Move> mine;
        for (const auto& move : spaces.moves())
            if (move.windows == QList<quint32>{window}) mine.append(move);
        return mine;
    };
    EXPECT_TRUE(spaces.moves().isEmpty()) << "unlocked, the panel stays in its space";
    EXPECT_TRUE(env.host().systemLog().lines().isEmpty());

    model.setNowPlaying(TestTracks::song(true));
    // Must come before the lock, because the lock is when the click watcher tries to start, and it
    // does not start without this permission.
    env.host().accessibility().setTrusted(true);
    env.host().screenLock().setLocked(true);
    // Asserted rather than expected, since the lines below index the first space.
    ASSERT_EQ(spaces.spaces().size(), 1);
    EXPECT_EQ(spaces.spaces()[0].level, 400);
    EXPECT_EQ(panelMoves(), (QList<SimWindowSpaces::Move>{{spaces.spaces()[0].id, {window}, 7}}));
    // Two displays give two backdrop moves, and with the panel's own move that makes three.
    EXPECT_EQ(spaces.moves().size(), 3) << "and one for each display's backdrop";
    EXPECT_TRUE(lockScreen->backdropIfMade()->isShowing());
    EXPECT_TRUE(lockScreen->clickIfMade()->isWatching());
    EXPECT_TRUE(model.musicOnLock());

    // Puts all three cover fields into a state that the unlock has to undo.
    model.setCoverRevealed(true);
    model.setRevealedDisplay(2u);
    model.setCoverEnlarged(true);
    ModelWrites writes(model);
    env.host().screenLock().setLocked(false);
    // musicOnLock is missing from the list: the unlock leaves the record as it was, and the next
    // lock replaces it.
    EXPECT_EQ(writes.take(), (Fields{"isLocked", "coverRevealed", "revealedDisplay", "coverEnlarged"}));
    EXPECT_EQ(panelMoves().size(), 2);
    EXPECT_EQ(panelMoves().back(), (SimWindowSpaces::Move{3, {window}, 7}));
    EXPECT_FALSE(lockScreen->backdropIfMade()->isShowing());
    EXPECT_FALSE(lockScreen->clickIfMade()->isWatching());

    // Placed while locked, the panel goes above the lock screen at once, in the same space.
    env.host().screenLock().setLocked(true);
    panel->followBuiltInDisplay(builtIn());
    // The moves so far are up at the first lock, back to 3 at the unlock, up at the second lock,
    // and up once more for the placement just made.
    EXPECT_EQ(panelMoves().size(), 4);
    EXPECT_EQ(panelMoves().back().space, spaces.spaces()[0].id);
    // The second lock used the space made by the first one instead of making another.
    EXPECT_EQ(spaces.spaces().size(), 1);
}

// Each placement logs the missing layer, while the model and the backdrop still follow the lock.
TEST_F(LockScreenSubsystemTest, WithoutTheSpaceFunctionsEveryPlacementSaysSoAndLockingMovesNothing) {
    SimWindowSpaces& spaces = env.host().windowSpaces();
    // Has to come before mainPanel(), whose placement is the first to need the functions.
    spaces.setAvailable(false);
    auto panel = mainPanel();
    EXPECT_EQ(env.host().systemLog().lines(), QStringList{kNoSpaces});
    EXPECT_TRUE(logMatching("lock-screen layer").isEmpty()) << "the system log, not the program's";
    panel->followBuiltInDisplay(builtIn());
    EXPECT_EQ(env.host().systemLog().lines(), (QStringList{kNoSpaces, kNoSpaces}));

    model.setNowPlaying(TestTracks::song(true));
    env.host().screenLock().setLocked(true);
    EXPECT_TRUE(model.isLocked());
    EXPECT_TRUE(lockScreen->backdropIfMade()->isShowing()) << "the rest of the lock goes on";
    env.host().screenLock().setLocked(false);
    EXPECT_TRUE(spaces.moves().isEmpty());
    // Two placements, a lock and an unlock lead to one attempt to load the functions: the failure
    // is remembered.
    EXPECT_EQ(spaces.opens(), 1) << "a failed load is not retried";
}

// A model made during a lock starts out as locked with musicOnLock true. Later notices of that
// same lock must not overwrite this, since what played when it began is no longer known.
TEST_F(LockScreenSubsystemTest, StartingWhileLockedLeavesTheLockRecordToTheNextLock) {
    env.host().screenLock().setLocked(true);
    TestModel lockedModel(env, IslandModel::Role::preview);
    ASSERT_TRUE(lockedModel.isLocked());
    ASSERT_TRUE(lockedModel.musicOnLock());
    // A paused track would be recorded as false, so the value staying true after the wake shows
    // that nothing was recorded.
    lockedModel.setNowPlaying(TestTracks::song(false));
    IslandPanel panel(lockedModel, std::nullopt, TestPanels::services(env.host(), cards));
    const auto door = lockScreenFor(lockedModel);
    TestPanels::followLock(panel, *door, player, modes);
    panel.followBuiltInDisplay(builtIn());
    EXPECT_EQ(env.host().windowSpaces().moves().size(), 1) << "placed above the lock screen at once";
    // Connecting to the lock does not replay the current state. The panel was moved by its
    // placement, but the backdrop is not made until a notice arrives.
    EXPECT_EQ(door->backdropIfMade(), nullptr) << "the locked state itself waits for a notice";

    env.host().screenLock().wake();
    EXPECT_TRUE(lockedModel.musicOnLock()) << "the first call of this lock found the model already locked";
    EXPECT_TRUE(logMatching("^lock: ").isEmpty());

    env.host().screenLock().setLocked(false);
    env.host().screenLock().setLocked(true);
    // This is the first lock that the model sees begin, so the paused track is recorded now and
    // its line written.
    EXPECT_FALSE(lockedModel.musicOnLock());
    EXPECT_EQ(logMatching("^lock: "), QStringList{kPaused});
}

// Three locks cover three outcomes: no permission, permission but no event tap, and a working
// watcher. The log is never emptied, so mid() skips the lines already checked: one, then three.
TEST_F(LockScreenSubsystemTest, TheClickWatcherFollowsTheLockAndSaysWhyItCannotWatch) {
    auto panel = mainPanel();
    model.setNowPlaying(TestTracks::song(true));
    env.host().screenLock().setLocked(true);
    EXPECT_EQ(logMatching("^click: "), QStringList{"click: no accessibility permission"});
    env.host().pointer().press(QPointF(756, 491), false);
    EXPECT_FALSE(model.coverEnlarged()) << "no watcher, no clicks";
    env.host().screenLock().setLocked(false);

    env.host().accessibility().setTrusted(true);
    env.host().pointer().setCanWatchClicks(false);
    env.host().screenLock().setLocked(true);
    // A wake tries again to start a watcher that failed, which is why the failure line appears
    // twice.
    env.host().screenLock().wake();
    EXPECT_EQ(logMatching("^click: ").mid(1),
              (QStringList{"click: couldn't create the event tap", "click: couldn't create the event tap"}));
    env.host().screenLock().setLocked(false);

    env.host().pointer().setCanWatchClicks(true);
    env.host().screenLock().setLocked(true);
    env.host().screenLock().wake();  // already watching: nothing more
    EXPECT_EQ(logMatching("^click: ").mid(3), QStringList{"click: watching for clicks on the lock screen"});
    env.host().screenLock().setLocked(false);
    env.host().pointer().press(QPointF(756, 491), false);
    // One permission line, two failed taps and one start make four; the press after the unlock
    // added nothing.
    EXPECT_EQ(logMatching("^click: ").size(), 4) << "unlocked, clicks are no longer watched";
}

namespace {

// Locked with a playing track, trusted to watch clicks: clicks on the lock
// screen of the built-in display (1512 × 982). There the cover is 412.44
// points square around (756, 491), the buttons sit at y 737.22 with x 670,
// 756 and 842, and the favourite square covers 561.78…599.78 × 296.78…334.78.
class LockScreenClickTest : public LockScreenSubsystemTest {
protected:
    // Permission, panel and track have to be in place before the lock: the lock starts the
    // watcher, reaches the front door through the connection made with the panel, and records that
    // music played.
    LockScreenClickTest() {
        env.host().accessibility().setTrusted(true);
        panel = mainPanel();
        model.setNowPlaying(TestTracks::song(true));
        env.host().screenLock().setLocked(true);
        // The lock hands the track to the wallpaper in a task: its line is not a click's.
        env.clock().runPending();
        from = int(env.logMessages().size());
    }

    // A click at a point of a display, measured from its top-left corner.
    void click(const ScreenInfo& screen, QPointF local, bool right = false) {
        const QRectF& f = screen.frame;
        // Turns the point over, because the pointer's y grows upwards: 737 from the top of a
        // 982-high display becomes 245 above its lower edge. The display's origin is added for
        // screens that do not start at 0.
        env.host().pointer().press(QPointF(f.x() + local.x(), f.y() + f.height() - local.y()), right);
        // Runs the tasks waiting on the clock, so that what the click set off is finished before a
        // test looks.
        env.clock().runPending();
    }
    void click(QPointF local, bool right = false) { click(builtIn(), local, right); }

    // Returns the lines since the previous call and moves the mark to the end of the log. A test
    // that calls it twice therefore sees each line once.
    QStringList newLines() {
        const QStringList all = env.logMessages();
        const QStringList lines = all.mid(from);
        from = int(all.size());
        return lines;
    }

    // Belongs to the derived fixture, so in an ordinary teardown it is destroyed before the base
    // fixture's front door.
    std::unique_ptr<IslandPanel> panel;
    int from = 0;
};

// Follows each transport line here because the simulated host runs no player. The click is
// recognised and the command sent all the same.
constexpr const char* kIgnored = "media: control ignored — Spotify isn't running";
// A right-click on the cover shows the backdrop again on every display.
const QStringList kShownAgain{"backdrop: on Built-in Retina Display", "backdrop: on Studio Display"};

}  // namespace

// A skip sets the expected direction of the cover's turn, -1 back and 1 forward, stamped with the
// current time, even though the player ignores the command.
TEST_F(LockScreenClickTest, TransportButtonsSendThePlayerCommands) {
    click({756, 737});
    EXPECT_EQ(newLines(), (QStringList{"click: lock screen play/pause", kIgnored}));
    EXPECT_FALSE(covers.expected) << "play/pause turns no cover";

    click({670, 737});
    EXPECT_EQ(newLines(), (QStringList{"click: lock screen skipped back", kIgnored}));
    EXPECT_EQ(covers.expected, (CoverFlip::Expectation{-1, env.clock().now()}));

    // Moves time on, so that the second skip has to carry a fresh time stamp.
    env.clock().advance(1);
    click({842 + 22, 737 + 22});  // the square's corner
    // The buttons are 46 points wide, 23 to each side of the centre, so an offset of 22 is still
    // inside.
    EXPECT_EQ(newLines(), (QStringList{"click: lock screen skipped forward", kIgnored}));
    EXPECT_EQ(covers.expected, (CoverFlip::Expectation{1, env.clock().now()}));
    EXPECT_FALSE(model.coverEnlarged());
}

TEST_F(LockScreenClickTest, TheFavouriteSquareActsOnlyWhileFavouritingIsPossible) {
    // Not possible: the click falls through to the cover, which it enlarges.
    click({570, 305});
    EXPECT_EQ(newLines(), QStringList{"click: cover enlarged"});
    EXPECT_FALSE(modes.modes().favourite);

    // The cover must be back at its normal size for the next click. Enlarged, its left edge is at
    // 481.04 and the square spans 493.04…531.04, so x 570 would miss it.
    model.setCoverEnlarged(false);
    modes.setModes({.canFavourite = true});
    click({570, 305});
    EXPECT_EQ(newLines(), QStringList{"click: lock screen like"});
    EXPECT_TRUE(modes.modes().favourite);
    EXPECT_FALSE(model.coverEnlarged());
    // A right click there is a cover click.
    click({570, 305}, true);
    EXPECT_TRUE(modes.modes().favourite);
    EXPECT_EQ(newLines(),
              kShownAgain + QStringList{"click: cover right-clicked on Built-in Retina Display — showing the words"});
}

// The point (756, 740) tells the two sizes apart. At rest the cover ends at 697.22 and the point
// falls in the play square, 714.22…760.22; enlarged, the cover ends at 765.96 and the buttons
// begin at 752.78.
TEST_F(LockScreenClickTest, LeftClicksOnTheCoverEnlargeItAndBringItBack) {
    click({756, 491});
    EXPECT_TRUE(model.coverEnlarged());
    // Enlarged, the cover reaches further: 549.92 square, so 740 is inside
    // and the buttons moved down to 775.78.
    click({756, 740});
    EXPECT_FALSE(model.coverEnlarged());
    EXPECT_EQ(newLines(), (QStringList{"click: cover enlarged", "click: cover back to size"}));
}

TEST_F(LockScreenClickTest, RightClicksOnTheCoverBringTheWordsOutAndIn) {
    // Starts enlarged, because bringing the words out also has to bring the cover back to size.
    model.setCoverEnlarged(true);
    ModelWrites writes(model);
    click({756, 491}, true);
    EXPECT_EQ(writes.take(), (Fields{"coverRevealed", "revealedDisplay", "coverEnlarged"}));
    EXPECT_TRUE(model.coverRevealed());
    EXPECT_EQ(model.revealedDisplay(), 1u);
    EXPECT_FALSE(model.coverEnlarged());
    EXPECT_TRUE(lockScreen->backdropIfMade()->isShowing());
    EXPECT_EQ(newLines(),
              kShownAgain + QStringList{"click: cover right-clicked on Built-in Retina Display — showing the words"});

    // With the words out the cover moves left, to x 0.28 × 1512.
    click({756, 491}, true);
    // The moved cover spans 423.36 ± 206.22, that is 217.14…629.58, so the middle of the display
    // is now outside it.
    EXPECT_EQ(newLines(), QStringList{"click: right-click at 756,491 missed the cover"});
    click({423, 491}, true);
    // Putting the words back in writes two fields; coverEnlarged is left alone.
    EXPECT_EQ(writes.take(), (Fields{"coverRevealed", "revealedDisplay"}));
    EXPECT_FALSE(model.coverRevealed());
    EXPECT_EQ(model.revealedDisplay(), std::nullopt);
    EXPECT_EQ(newLines(),
              kShownAgain + QStringList{"click: cover right-clicked on Built-in Retina Display — hiding the words"});
}

TEST_F(LockScreenClickTest, ClicksOnTheSecondDisplayUseItsOwnLayout) {
    // 1920 × 1080: the cover is 453.6 square around (960, 540).
    click(studio(), {960, 540}, true);
    EXPECT_EQ(model.revealedDisplay(), 2u);
    EXPECT_EQ(newLines(),
              kShownAgain + QStringList{"click: cover right-clicked on Studio Display — showing the words"});
    // One screen only: the built-in display still has its words in.
    Settings::lockScreenSpread.write(env.defaults(), QStringLiteral("oneScreen"));
    // The words are out on display 2 alone, so the cover here is still centred at 756. Had they
    // spread everywhere, it would be at 423.36 and this click would miss.
    click({756, 491});
    EXPECT_EQ(newLines(), QStringList{"click: cover enlarged"});
}

TEST_F(LockScreenClickTest, MissesAreLoggedAndRightClicksSkipTheButtons) {
    // The point lies on the play button but below the cover, which ends at 697.22. A right click
    // passes over the button and so counts as a miss.
    click({756, 737}, true);
    click({100.4, 900.6});
    EXPECT_EQ(newLines(), (QStringList{"click: right-click at 756,737 missed the cover",
                                       "click: click at 100,901 missed the cover"}));
}

TEST_F(LockScreenClickTest, ClicksAreDroppedSilentlyUnlessMusicPlayedAtTheLock) {
    // Outside every display.
    env.host().pointer().press(QPointF(-50, 500), false);
    env.host().pointer().press(QPointF(756, 5000), false);
    EXPECT_EQ(newLines(), QStringList{});

    // Each lambda has a type of its own, so they are wrapped in std::function to fit one list.
    for (const auto& drop : {std::function<void()>([&] { model.setMusicOnLock(false); }),
                             std::function<void()>([&] { model.setNowPlaying(std::nullopt); }),
                             std::function<void()>([&] { model.setIsLocked(false); })}) {
        // Restores all three conditions before one is broken, so that each round tests that one
        // alone.
        model.setMusicOnLock(true);
        model.setNowPlaying(TestTracks::song(true));
        model.setIsLocked(true);
        drop();
        // One click on the cover and one on the play button, since the conditions guard both.
        click({756, 491});
        click({756, 737});
        EXPECT_EQ(newLines(), QStringList{});
        EXPECT_FALSE(model.coverEnlarged());
    }
}

TEST_F(LockScreenClickTest, AClickAfterTheLockScreenIsGoneDoesNothing) {
    LockScreenClick* watcher = lockScreen->clickIfMade();
    ASSERT_NE(watcher, nullptr);
    // Copied, because the watcher must not be touched after the front door is gone. Calling the
    // copy later plays the part of a click already on its way.
    const auto onClick = watcher->onClick;
    // The front door goes before the panel here, the reverse of the fixture's ordinary teardown.
    lockScreen.reset();
    panel.reset();
    onClick(QPointF(756, 491), false);
    env.host().pointer().press(QPointF(756, 491), false);
    EXPECT_EQ(newLines(), QStringList{});
}
