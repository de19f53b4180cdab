#include "island/CardPainters.h"
#include "island/IslandWidget.h"
#include "media/artwork/ArtworkImages.h"
#include "media/views/MediaCards.h"
#include "media/views/MediaPill.h"
#include "model/IslandModel.h"
#include "model/lyrics/Lyrics.h"
#include "model/media/CoverFlip.h"
#include "support/FixedTextMeasurer.h"
#include "support/ImageChecks.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "support/TestTracks.h"
#include "ui/FrameTime.h"
#include "ui/Palette.h"
#include "ui/text/DrawnTexts.h"
#include "ui/text/Marquee.h"
#include "ui/text/TextMeasurer.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace {

const NotchGeometry kNotched{200, 38, true};
const NotchGeometry kPlain{200, 0, false};
const QString kLong = QStringLiteral("A title far too long for any pill at all");

// One island on a virtual clock with the media views registered.
struct PillIsland {
    explicit PillIsland(NotchGeometry notch) : widget(model, notch, 1, env.clock(), cards) {
        measurer.setWidth(kLong, 900);
        MediaCards::addTo(cards, covers, flip, env.clock());
        widget.resize(900, 420);
    }

    // Lets the island settle into the present content.
    void settle() {
        env.clock().advance(2);
        widget.grab();
    }
    std::vector<double> intervals() {
        std::vector<double> found;
        for (const auto& m : widget.view().motions(QSizeF(widget.size()), FrameTime::now(env.clock())))
            found.push_back(m.interval);
        return found;
    }
    double now() { return FrameTime::now(env.clock()); }
    // The first moment after now + 0.05 s at which the long title's glide is
    // at τ (seconds into its period) in the title's rectangle `width` wide.
    double nextAt(double tau, double width) {
        const Marquee line(kLong, TextMeasurer::systemFont(MediaPill::kTitlePoints, QFont::DemiBold), Qt::white,
                           MediaPill::kMarqueeSpeed, MediaPill::kMarqueePause);
        const double period = line.period(width);
        double at = now() - std::fmod(now(), period) + tau;
        while (at <= now() + 0.05) at += period;
        return at;
    }
    void advanceTo(double at) { env.clock().advance(at - now()); }
    // The frame times of the repaints asked for until `end`, to half a millisecond.
    std::vector<double> framesUntil(double end) {
        std::vector<double> times;
        while (now() < end) {
            const quint64 before = widget.framesAsked();
            env.clock().advance(0.0005);
            if (widget.framesAsked() != before) times.push_back(now());
        }
        return times;
    }

    TestHost env;  // before the measurer: a host starts with the real fonts
    FixedTextMeasurer measurer;
    ArtworkImages covers{env.clock()};
    CoverFlip flip{env.clock(), env.defaults()};
    CardPainters cards;
    TestModel model{env, IslandModel::Role::preview};
    IslandWidget widget;
};

NowPlaying track(const QString& title, bool playing) {
    NowPlaying t = TestTracks::song(playing);
    t.title = title;
    return t;
}

}  // namespace

TEST(IslandPill, APausedPillWhoseTitleFitsSchedulesNoFrameAtAll) {
    PillIsland island(kPlain);
    island.settle();
    const int idle = island.env.clock().scheduledCount();
    island.model.setNowPlaying(track("Song", false));
    island.settle();
    EXPECT_EQ(island.widget.view().content().kind(), IslandContent::Kind::pill);
    EXPECT_TRUE(island.intervals().empty());
    EXPECT_EQ(island.env.clock().scheduledCount(), idle);
}

TEST(IslandPill, TheBarsAndAGlidingTitleAreRepaintedOnTheirOwnSchedules) {
    PillIsland island(kPlain);
    island.settle();
    const int idle = island.env.clock().scheduledCount();

    island.model.setNowPlaying(track("Song", true));
    island.settle();
    EXPECT_EQ(island.intervals(), std::vector<double>{1.0 / 30});
    EXPECT_EQ(island.env.clock().scheduledCount(), idle + 1) << "one timer for the bars, none for the island";
    // The moving rectangle is the bars' frame inside the island, not the island.
    const auto motions = island.widget.view().motions(QSizeF(island.widget.size()), FrameTime::now(island.env.clock()));
    const QRectF islandRect =
        island.widget.view().islandRect(QSizeF(island.widget.size()), FrameTime::now(island.env.clock()));
    ASSERT_EQ(motions.size(), 1u);
    EXPECT_EQ(motions[0].rect.size(), QSizeF(16, 14));
    EXPECT_TRUE(islandRect.contains(motions[0].rect));

    island.model.setNowPlaying(track(kLong, true));
    island.settle();
    EXPECT_EQ(island.intervals(), (std::vector<double>{1.0 / 30, 1.0 / 60}));
    EXPECT_EQ(island.env.clock().scheduledCount(), idle + 1) << "one frame clock for both";

    // Paused with a title that fits again: every part timer is gone.
    island.model.setNowPlaying(track("Song", false));
    island.settle();
    EXPECT_EQ(island.env.clock().scheduledCount(), idle);
}

// The bars want 30 frames a second and the gliding title 60: on timers of
// their own they asked for 90 repaints a second, beating against each other.
TEST(IslandPill, EveryMovingPartTicksFromOneClockAtNoMoreThanTheDisplaysRate) {
    PillIsland island(kPlain);
    island.model.setNowPlaying(track(kLong, true));
    island.settle();
    ASSERT_EQ(island.intervals(), (std::vector<double>{1.0 / 30, 1.0 / 60}));
    const auto framesIn = [&](double seconds) {
        const quint64 before = island.widget.framesAsked();
        for (int step = 0; step < int(seconds * 240); ++step) island.env.clock().advance(1.0 / 240);
        return island.widget.framesAsked() - before;
    };
    const double width = island.widget.view().motions(QSizeF(island.widget.size()), island.now()).back().rect.width();
    // A second of the glide out, 0.1 s after the rest at its start.
    island.advanceTo(island.nextAt(MediaPill::kMarqueePause + 0.1, width));
    const quint64 second = framesIn(1);
    EXPECT_LE(second, 61u);
    EXPECT_GE(second, 58u) << "the title still glides at the display's rate";
    // Resting, the title asks for no frame: the bars keep their own pace.
    island.advanceTo(island.nextAt(0.1, width));
    const quint64 rest = framesIn(1.5);
    EXPECT_GE(rest, 44u);
    EXPECT_LE(rest, 46u);

    // The bars alone: their own pace.
    island.model.setNowPlaying(track("Song", true));
    island.settle();
    ASSERT_EQ(island.intervals(), std::vector<double>{1.0 / 30});
    const quint64 bars = framesIn(1);
    EXPECT_GE(bars, 29u);
    EXPECT_LE(bars, 31u);

    // Paused with a title that fits: nothing moves and nothing is painted.
    island.model.setNowPlaying(track("Song", false));
    island.settle();
    EXPECT_EQ(framesIn(2), 0u);
}

// Where a gliding title rests (1.8 s at either end) it is drawn once, at a
// frame within the rest, and not again until it glides on; a paused track's
// bars ask for nothing meanwhile.
TEST(IslandPill, AGlidingTitleIsDrawnOnceWhereItRestsAndAgainWhenItGlidesOn) {
    PillIsland island(kPlain);
    island.model.setNowPlaying(track(kLong, false));
    island.settle();
    const auto motions = island.widget.view().motions(QSizeF(island.widget.size()), island.now());
    ASSERT_EQ(motions.size(), 1u);
    const double width = motions[0].rect.width();
    const double travel = 900 - width;
    const double glide = travel / MediaPill::kMarqueeSpeed;
    for (const double restTau : {MediaPill::kMarqueePause + glide, 0.0}) {
        SCOPED_TRACE(restTau == 0 ? "the rest at the start" : "the rest at the end");
        const double restAt = island.nextAt(restTau, width);
        island.advanceTo(restAt - 0.2);
        const std::vector<double> frames = island.framesUntil(restAt + MediaPill::kMarqueePause + 0.2);
        const auto count = [&frames](double from, double to) {
            return std::count_if(frames.begin(), frames.end(), [&](double t) { return t >= from && t < to; });
        };
        EXPECT_GE(count(restAt - 0.2, restAt), 11) << "gliding into the rest";
        // (A frame of the glide a moment before the rest may be counted in it.)
        EXPECT_GE(count(restAt, restAt + 1.0 / 60 + 0.002), 1) << "the frame that shows where it rests";
        EXPECT_EQ(count(restAt + 1.0 / 60 + 0.002, restAt + MediaPill::kMarqueePause), 0) << "nothing while it rests";
        EXPECT_GE(count(restAt + MediaPill::kMarqueePause, restAt + MediaPill::kMarqueePause + 0.2), 11)
            << "gliding on";
    }
}

TEST(IslandPill, DrawnInThePillSlotAsTheRegionsOfTheIsland) {
    PillIsland island(kNotched);
    island.model.setNowPlaying(track("Song", true));
    island.settle();
    const QImage image = island.widget.grab().toImage();
    const QRect drawn = ImageChecks::opaqueBounds(image);
    EXPECT_EQ(drawn.width(), 304) << "the notch widened by the pill";
    const auto* region = island.widget.view().hits().named("media.pill");
    ASSERT_TRUE(region);
    EXPECT_EQ(region->rect.toAlignedRect(), drawn) << "the whole pill";
    // Something of the accent bars in the right wing, nothing over the notch but black.
    EXPECT_GT(ImageChecks::count(
                  image, [](const QColor& c) { return ImageChecks::near(c, Palette::accent(), 60) && c.alpha() > 0; },
                  QRect(drawn.left() + 252, 0, 52, 38)),
              0);
}

TEST(IslandPill, TheBandShowsTheTitleLineBesideANotchWhileLyricsShow) {
    for (const bool notched : {true, false}) {
        PillIsland island(notched ? kNotched : kPlain);
        island.model.setNowPlaying(track(kLong, true));
        LyricLine first;
        first.time = 1;
        first.text = "la";
        LyricLine second;
        second.time = 2;
        second.text = "la la";
        island.model.setLyrics(Lyrics::make({first, second}, true, "test"));
        island.model.setShowsLyrics(true);
        island.model.setIsHovered(true);
        island.model.setHoveredDisplay(1);
        island.settle();
        ASSERT_EQ(island.widget.view().content().kind(), IslandContent::Kind::expanded);
        QImage image(900, 420, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        DrawnTexts texts;
        {
            const DrawnTexts::Recording recording(texts, &image);
            QPainter painter(&image);
            island.widget.view().paint(painter, QSizeF(900, 420), FrameTime::now(island.env.clock()));
        }
        bool titled = false;
        // The card's own title line over the lyrics (without a notch) lies below the band.
        const double band = notched ? 38 : 26;
        for (const auto& text : texts.texts())
            if (text.full == kLong + QStringLiteral(" — ") + TestTracks::song().artist && text.rect.bottom() <= band) {
                titled = true;
                EXPECT_NEAR(text.points, 10, 1e-3);
                EXPECT_NEAR(text.opacity, 0.5, 1e-3);
                EXPECT_GE(text.rect.left(), 450 + 100 + 24 - 1) << "right of the notch, inset 24";
            }
        EXPECT_EQ(titled, notched) << (notched ? "beside a notch" : "no title without a notch");
        bool glides = false;
        for (double i : island.intervals()) glides = glides || i == 1.0 / 60;
        EXPECT_EQ(glides, notched);
    }
}

// What lies wholly outside the repainted part is not drawn at all; the part
// gets the very pixels a whole frame gives it: the bars beside a title that
// fits, and the bars and a gliding title (whose text reaches far past the
// bars) each alone.
TEST(IslandPill, ARepaintOfAMovingPartDrawsOnlyThatPart) {
    for (const QString& title : {QStringLiteral("Song"), kLong}) {
        PillIsland island(kPlain);
        island.model.setNowPlaying(track(title, true));
        island.settle();
        const double t = FrameTime::now(island.env.clock());
        const QSizeF host(island.widget.size());
        const auto motions = island.widget.view().motions(host, t);
        ASSERT_EQ(motions.size(), title == kLong ? 2u : 1u);

        const auto paint = [&](const QRect& dirty) {
            QImage image(island.widget.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::magenta);
            QPainter painter(&image);
            island.widget.view().paint(painter, host, t, dirty);
            return image;
        };
        const QImage whole = paint(QRect());
        for (const auto& motion : motions) {
            const QRect part = motion.rect.toAlignedRect().adjusted(-1, -1, 1, 1);
            const QImage partial = paint(part);
            for (int y = 0; y < whole.height(); ++y)
                for (int x = 0; x < whole.width(); ++x) {
                    const QRgb expected = part.contains(x, y) ? whole.pixel(x, y) : QColor(Qt::magenta).rgba();
                    ASSERT_EQ(partial.pixel(x, y), expected) << title.toStdString() << " " << x << "," << y;
                }
            EXPECT_TRUE(island.widget.view().hits().named("media.pill")) << "the regions are all recorded all the same";
        }
    }
}

TEST(IslandPill, TheCoverColoursGlowBehindTheExpandedCardOnly) {
    PillIsland island(kPlain);
    island.model.setNowPlaying(track("Song", true));
    island.model.setIsHovered(true);
    island.model.setHoveredDisplay(1);
    island.settle();
    ASSERT_EQ(island.widget.view().content().kind(), IslandContent::Kind::expanded);
    const auto frame = [&] {
        QImage image(900, 420, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        island.widget.view().paint(painter, QSizeF(900, 420), FrameTime::now(island.env.clock()));
        return image;
    };
    const auto reddest = [](const QImage& image) {
        int most = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                most = std::max(most, c.red() - std::max(c.green(), c.blue()));
            }
        return most;
    };
    const auto glowPaced = [&] {
        const auto intervals = island.intervals();
        return std::find(intervals.begin(), intervals.end(), 0.05) != intervals.end();
    };
    const QImage plain = frame();
    EXPECT_FALSE(glowPaced()) << "no palette, nothing drifts";

    ArtworkPalette red;
    red.colors = {QColor(230, 20, 30)};
    red.averageBrightness = 0.5;
    island.model.setPalette(red);
    island.settle();
    const QImage glowing = frame();
    EXPECT_GT(reddest(glowing), 20) << "a red glow over the black";
    EXPECT_LE(reddest(plain), 2);
    EXPECT_TRUE(glowPaced()) << "the glow drifts at 20 frames a second";

    // Back to the pill: the glow has faded with the card.
    island.model.setIsHovered(false);
    island.settle();
    ASSERT_EQ(island.widget.view().content().kind(), IslandContent::Kind::pill);
    EXPECT_LE(reddest(frame()), reddest(plain) + 2);
    EXPECT_FALSE(glowPaced());
}
