/*
 * Drives the expanded media card with synthetic mouse events and checks three places in turn: the
 * model's record, the announced cover turn and the simulated Spotify player's log of writes. The
 * fixture hovers the island and draws it once, because a control can be clicked only through the
 * region its last drawing recorded. A click changes the model at once, while the player's command
 * waits as a task on the virtual clock until the clock is run. Tests therefore check the immediate
 * effect first, then run the clock and check the player.
 */
#include "island/CardPainters.h"
#include "island/IslandWidget.h"
#include "media/PlayerModes.h"
#include "media/artwork/ArtworkImages.h"
#include "media/views/MediaCards.h"
#include "model/IslandModel.h"
#include "model/media/CoverFlip.h"
#include "support/FixedTextMeasurer.h"
#include "support/TestMedia.h"
#include "support/TestModel.h"
#include "ui/FrameTime.h"
#include "ui/text/DrawnTexts.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

// The expanded card on the island, its controls acting on the simulated
// players through the program's active player, on a virtual clock.

namespace {

const NotchGeometry kNotched{200, 38, true};

struct CardIsland : TestMedia {
    // The cards are registered after the widget is built but before anything is drawn. The hovered
    // display must be 1, the number given to the widget, and settling comes last so that every
    // test starts with the open card's regions recorded.
    CardIsland() : widget(model, kNotched, 1, env.clock(), cards) {
        MediaCards::addTo(cards, covers, flip, env.clock(), MediaCards::Controls{model, player, modes});
        widget.resize(900, 420);
        // Two tracks are queued so that a skip forward has somewhere to go.
        ready(spotify(), {TestPlayers::track("spotify:track:a", "A"), TestPlayers::track("spotify:track:b", "B")});
        player.sawPlaying(Player::spotify);
        model.setNowPlaying(shown("spotify:track:a", 10));
        model.setIsHovered(true);
        model.setHoveredDisplay(1);
        settle();
    }

    // The duration is fixed at 200 seconds, so a fraction of the scrubber converts directly: 0.25
    // is 50 s and 0.75 is 150 s. The position counts from the clock's present time.
    NowPlaying shown(const QString& id, double position) {
        NowPlaying t;
        t.trackID = id;
        t.title = id.right(1);
        t.artist = "Band";
        t.duration = 200;
        t.position = position;
        t.isPlaying = true;
        t.anchoredAt = env.clock().now();
        return t;
    }

    // Lets the island settle and draws it, so its regions are the present ones.
    void settle() {
        // Two virtual seconds let the opening or closing movement finish; the grab then paints,
        // which records the regions where they come to rest.
        env.clock().advance(2);
        widget.grab();
    }
    // Gives a point on the region's vertical middle, with 0 at its left edge and 1 at its right.
    // An undrawn region fails the test but still yields a null point, so the caller goes on
    // without a crash.
    QPointF at(const QString& region, double across = 0.5) {
        const auto* r = widget.view().hits().named(region);
        EXPECT_TRUE(r) << region.toStdString();
        return r ? QPointF(r->rect.left() + across * r->rect.width(), r->rect.center().y()) : QPointF();
    }
    void mouse(QEvent::Type type, QPointF point) {
        // Qt reports no changed button for a move, and a release no longer counts its own button
        // among those held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, point, widget.mapToGlobal(point), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &event);
    }
    void click(const QString& region) {
        const QPointF point = at(region);
        mouse(QEvent::MouseButtonPress, point);
        mouse(QEvent::MouseButtonRelease, point);
    }
    QStringList seeks() { return spotify().writes().filter("setPlayerPosition"); }
    // The texts of the island as drawn now.
    QStringList texts() {
        QImage image(900, 420, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        DrawnTexts drawn;
        {
            // The recording is made before the painter and so ends after it; both are gone when
            // the texts are read below.
            const DrawnTexts::Recording recording(drawn, &image);
            QPainter painter(&image);
            widget.view().paint(painter, QSizeF(900, 420), FrameTime::now(env.clock()));
        }
        QStringList all;
        for (const auto& text : drawn.texts()) all.append(text.text);
        return all;
    }

    FixedTextMeasurer measurer;
    ArtworkImages covers{env.clock()};
    CoverFlip flip{env.clock(), env.defaults()};
    CardPainters cards;
    TestModel model{env, IslandModel::Role::preview};
    // Declared last, so it is built after the model and cards it is given, and destroyed before
    // them.
    IslandWidget widget;
};

}  // namespace

TEST(IslandCard, AClickAtAQuarterOfTheScrubberSeeksThereAndTheRecordJumpsAtOnce) {
    CardIsland island;
    ASSERT_EQ(island.widget.view().content().kind(), IslandContent::Kind::expanded);
    const QPointF quarter = island.at("media.scrubber", 0.25);
    island.mouse(QEvent::MouseButtonPress, quarter);
    EXPECT_EQ(island.model.scrubbing(), std::optional(50.0)) << "a press is the first change of the drag";
    island.mouse(QEvent::MouseButtonRelease, quarter);
    EXPECT_EQ(island.model.scrubbing(), std::nullopt);
    ASSERT_TRUE(island.model.nowPlaying());
    EXPECT_EQ(island.model.nowPlaying()->position, 50) << "before the player answers";
    // The fixture's settling left the old anchor two seconds in the past. A new position with that
    // old anchor would count as already two seconds further on.
    EXPECT_EQ(island.model.nowPlaying()->anchoredAt, island.env.clock().now());
    EXPECT_TRUE(island.seeks().isEmpty()) << "the seek runs in a task of its own";

    // Runs the waiting task without moving time on, so the player's position can be compared with
    // 50 directly.
    island.env.clock().runPending();
    EXPECT_EQ(island.seeks(), QStringList{"setPlayerPosition 50"});
    EXPECT_NEAR(island.spotify().position(), 50, 1e-6);
    EXPECT_FALSE(island.widget.isDragging());
}

TEST(IslandCard, DuringADragTheKnobFollowsThePointerAndOnlyTheReleaseSeeks) {
    CardIsland island;
    island.mouse(QEvent::MouseButtonPress, island.at("media.scrubber", 0.5));
    island.mouse(QEvent::MouseButtonPress, island.at("media.scrubber", 0.5));  // a second press changes nothing
    island.mouse(QEvent::MouseMove, island.at("media.scrubber", 0.75));
    EXPECT_EQ(island.model.scrubbing(), std::optional(150.0));
    EXPECT_TRUE(island.texts().contains("2:30")) << "the leading time shows the target";
    // Five seconds would also run any seek queued by mistake, which gives the empty list below its
    // meaning.
    island.env.clock().advance(5);
    EXPECT_EQ(island.model.scrubbing(), std::optional(150.0)) << "held while the button is";
    EXPECT_TRUE(island.seeks().isEmpty());

    // Released far right of the bar: the end of the track.
    island.mouse(QEvent::MouseMove, island.at("media.scrubber", 1) + QPointF(300, 80));
    // The point is 300 to the right of the bar's end and 80 below its middle, yet the target stops
    // at the duration, 200.
    island.mouse(QEvent::MouseButtonRelease, island.at("media.scrubber", 1) + QPointF(300, 80));
    island.env.clock().runPending();
    EXPECT_EQ(island.seeks(), QStringList{"setPlayerPosition 200"});
    EXPECT_EQ(island.model.nowPlaying()->position, 200);
}

// A drag that never sees its release would hold the island open and keep
// the drift correction off for good: it is dropped, without a seek.
TEST(IslandCard, ADragThatLosesItsReleaseIsDroppedWithoutASeek) {
    const struct {
        const char* name;
        // Each interruption gets an island of its own, in mid-drag, and must end the drag by
        // itself, before any clock time passes.
        std::function<void(CardIsland&)> interrupt;
    } cases[] = {
        {"the window loses the mouse",
         [](CardIsland& island) {
             QEvent lost(QEvent::UngrabMouse);
             QCoreApplication::sendEvent(&island.widget, &lost);
         }},
        {"the window is hidden", [](CardIsland& island) { island.widget.hide(); }},
        {"the track changes",
         [](CardIsland& island) { island.model.setNowPlaying(island.shown("spotify:track:b", 0)); }},
        {"the card closes", [](CardIsland& island) { island.model.setIsHovered(false); }},
        {"a scan takes the island",
         [](CardIsland& island) { island.model.setPhase(IslandPhase::scanning("Scanning", {})); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CardIsland island;
        // Qt sends no hide event to a widget that was never shown, so the hiding case needs this.
        island.widget.show();
        const double before = island.model.nowPlaying()->position;
        island.mouse(QEvent::MouseButtonPress, island.at("media.scrubber", 0.5));
        island.mouse(QEvent::MouseMove, island.at("media.scrubber", 0.25));
        ASSERT_EQ(island.model.scrubbing(), std::optional(50.0));

        c.interrupt(island);
        EXPECT_EQ(island.model.scrubbing(), std::nullopt);
        // Whatever of the drag still arrives changes nothing.
        island.mouse(QEvent::MouseMove, QPointF(500, 100));
        island.mouse(QEvent::MouseButtonRelease, QPointF(500, 100));
        EXPECT_EQ(island.model.scrubbing(), std::nullopt);
        // A seek would only be waiting as a task at this point; without running it, the empty list
        // would prove nothing.
        island.env.clock().runPending();
        EXPECT_TRUE(island.seeks().isEmpty());
        // The track change brings its own record at position 0, so only the other cases can expect
        // the old position, 10, to be untouched.
        if (island.model.nowPlaying()->trackID == "spotify:track:a") {
            EXPECT_EQ(island.model.nowPlaying()->position, before);
        }
    }
}

TEST(IslandCard, SkipsAnnounceTheTurnBeforeTheCommandAndPlayPauseNever) {
    CardIsland island;
    island.click("media.next");
    // The clock has not run since the click, so the announcement comes from the click itself and
    // not from the player's answer.
    ASSERT_TRUE(island.flip.expected);
    EXPECT_EQ(island.flip.expected->direction, 1);
    EXPECT_EQ(island.flip.expected->at, island.env.clock().now());
    EXPECT_EQ(island.spotify().currentTrack()->id, "spotify:track:a") << "the player hears of it only afterwards";
    island.env.clock().runPending();
    EXPECT_EQ(island.spotify().currentTrack()->id, "spotify:track:b");

    island.click("media.previous");
    EXPECT_EQ(island.flip.expected->direction, -1);
    island.env.clock().runPending();
    EXPECT_TRUE(island.spotify().writes().contains("previousTrack"));

    // Clears what the previous skip announced, or the check after play/pause would find that one.
    island.flip.expected.reset();
    island.click("media.playPause");
    EXPECT_FALSE(island.flip.expected);
    island.env.clock().runPending();
    EXPECT_FALSE(island.spotify().isPlaying());
    EXPECT_FALSE(island.model.scrubbing()) << "no button touches the drag";
}

TEST(IslandCard, TheCoverSwitchesLyricsAndTheModeButtonsShowTheirChangeAtOnce) {
    CardIsland island;
    // Compared with the starting value, so the test holds whichever way lyrics are set at first.
    const bool shows = island.model.showsLyrics();
    island.click("media.cover");
    EXPECT_EQ(island.model.showsLyrics(), !shows);

    PlayerModes& modes = island.modes;
    PlayerModes::Modes start;
    start.canRepeatOne = false;
    modes.setModes(start);
    // Draws the buttons again for the modes just set, before their regions are looked up.
    island.settle();
    island.click("media.shuffle");
    EXPECT_TRUE(modes.modes().shuffle);
    QList<PlayerModes::RepeatMode> cycle;
    // With one-song repeat ruled out, two clicks make the full round: off to all, then back to
    // off.
    for (int i = 0; i < 2; ++i) {
        island.click("media.repeat");
        cycle.append(modes.modes().repeatMode);
    }
    EXPECT_EQ(cycle, (QList{PlayerModes::RepeatMode::all, PlayerModes::RepeatMode::off})) << "no one-song repeat";
    EXPECT_FALSE(island.widget.view().hits().named("media.favourite")) << "no star while favouriting is impossible";
}

TEST(IslandCard, TheScrubberIsRepaintedEveryFifthOfASecondOnlyWhileTheCardShows) {
    CardIsland island;
    const auto intervals = [&] {
        // Collects the repaint interval of each motion the view asks for at this moment.
        std::vector<double> found;
        for (const auto& m : island.widget.view().motions(QSizeF(900, 420), FrameTime::now(island.env.clock())))
            found.push_back(m.interval);
        return found;
    };
    // The whole list is compared, so the open card may ask for this one motion and no other.
    EXPECT_EQ(intervals(), std::vector<double>{0.2});
    island.model.setIsHovered(false);
    island.settle();
    EXPECT_EQ(island.widget.view().content().kind(), IslandContent::Kind::pill);
    // The pill may have motions of its own; only the scrubber's interval is ruled out.
    for (const double interval : intervals()) EXPECT_NE(interval, 0.2);
}
