/*
 * Checks where a media pill puts its cover, bars and texts, with and without a notch, and which
 * parts of it ask for repainting. Each test builds a Pills fixture, which writes a red PNG under
 * the test host's home and loads it into an image cache before the test body runs. The painting
 * tests call draw() for a transparent image at a chosen time, then find the parts by colour or
 * read the recorded texts. The layout and motion tests skip painting and ask MediaPill directly.
 */
#include "media/artwork/Artwork.h"
#include "media/artwork/ArtworkImages.h"
#include "media/views/MediaPill.h"
#include "model/media/CoverFlip.h"
#include "support/FixedTextMeasurer.h"
#include "support/ImageChecks.h"
#include "support/TestHost.h"
#include "support/TestTracks.h"
#include "ui/Palette.h"
#include "ui/text/DrawnTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

#include <cmath>

#include <gtest/gtest.h>

namespace {

const NotchGeometry kNotch{200, 38, true};
const NotchGeometry kNoNotch{200, 0, false};
// Bar 0 follows sin(5.5 * t), so this time, about 0.286, makes the phase a quarter turn and the
// sine 1.
const double kCrest = M_PI / 2 / 5.5;  // the first bar at its tallest

// The high alpha bound leaves out faint edge pixels, so bounds() measures the solid part of the
// cover.
bool red(const QColor& c) { return c.alpha() > 200 && c.red() > 200 && c.green() < 60 && c.blue() < 60; }
bool anything(const QColor& c) { return c.alpha() > 0; }
bool accent(const QColor& c) { return c.alpha() > 0 && ImageChecks::near(c, Palette::accent(), 40); }

// Unites one-pixel rectangles around the matches. With no match the result stays null, and
// QRect::contains gives false for a null rectangle, so a containment check also fails when nothing
// was drawn.
QRect bounds(const QImage& image, bool (*test)(const QColor&)) {
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(ImageChecks::at(image, x, y))) r |= QRect(x, y, 1, 1);
    return r;
}

// Pills drawn offscreen with a red cover in the cache.
struct Pills {
    Pills() {
        EXPECT_TRUE(QDir().mkpath(env.home() + "/covers"));
        QImage image(300, 300, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = env.home() + "/covers/red.png";
        EXPECT_TRUE(image.save(path));
        cover = QUrl::fromLocalFile(path);
        // Loading finishes through the event loop, so events are pumped until the URL leaves
        // inFlight(). Without the wait a test could draw before the red cover is ready.
        covers.load(cover);
        while (covers.inFlight().contains(cover)) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    NowPlaying track(const QString& title, const QString& artist, bool playing, bool withCover = true) const {
        NowPlaying t = TestTracks::song(playing);
        t.title = title;
        t.artist = artist;
        if (withCover) t.artworkURL = cover;
        return t;
    }

    QImage draw(const NowPlaying& t, const NotchGeometry& notch, QSize size, double at, DrawnTexts* texts = nullptr) {
        Artwork view(t.artworkURL, notch.hasNotch ? 24 : 26, 6, true, covers, flip, env.clock());
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Declared before the painter so that it is destroyed after it, and filled only when the
        // caller wants the texts.
        std::optional<DrawnTexts::Recording> recording;
        if (texts) recording.emplace(*texts, &image);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        MediaPill(t, notch, view).paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), at);
        painter.end();
        return image;
    }

    TestHost env;  // before the measurer: a host starts with the real fonts
    FixedTextMeasurer measurer;
    ArtworkImages covers{env.clock()};
    CoverFlip flip{env.clock(), env.defaults()};
    QUrl cover;
};

}  // namespace

TEST(MediaPill, BesideANotchTheCoverAndTheBarsFlankAnEmptyNotch) {
    Pills f;
    DrawnTexts texts;
    // 304 less the notch's 200 leaves two wings of 52. A cover of 24 centred in the left one
    // starts at (52 - 24) / 2 = 14 across and (38 - 24) / 2 = 7 down.
    const QImage image = f.draw(f.track("Song", "Band", true), kNotch, {304, 38}, kCrest, &texts);
    EXPECT_EQ(bounds(image, red), QRect(14, 7, 24, 24)) << "the cover after 14 points, centred";
    EXPECT_EQ(ImageChecks::count(image, anything, QRect(52, 0, 200, 38)), 0) << "the notch stays clear";
    // The right wing is 52 wide from x 252: the bars' frame is centred in it.
    const QRect barsFrame(270, 12, 16, 14);
    // The frame's 270 is 252 + (52 - 16) / 2, and its 12 is (38 - 14) / 2.
    EXPECT_GT(ImageChecks::count(image, accent, barsFrame), 0);
    EXPECT_TRUE(barsFrame.contains(bounds(image, accent))) << "accent only inside the bars' frame";
    QImage rest = image;
    QPainter wipe(&rest);
    // Filling with a transparent colour in the default mode would change nothing; Clear erases the
    // pixels whatever the brush.
    wipe.setCompositionMode(QPainter::CompositionMode_Clear);
    wipe.fillRect(QRect(14, 7, 24, 24), Qt::transparent);
    wipe.fillRect(barsFrame, Qt::transparent);
    wipe.end();
    EXPECT_TRUE(ImageChecks::fullyTransparent(rest)) << "nothing but the cover and the bars";
    EXPECT_TRUE(texts.texts().isEmpty()) << "no title or artist beside a notch";
}

TEST(MediaPill, WingsAreNeverNegative) {
    Pills f;
    Artwork view(std::nullopt, 24, 6, true, f.covers, f.flip, f.env.clock());
    const MediaPill pill(f.track("Song", "Band", true), kNotch, view);
    // The rectangle is narrower than the notch, so (150 - 200) / 2 would give a wing of -25. Held
    // at 0, the right wing starts at x 200 and the bars are centred on that point.
    const auto narrow = pill.layout(QRectF(0, 0, 150, 38));
    EXPECT_EQ(narrow.bars.center().x(), 200) << "a wing of width 0 after the notch";
    // The same size as the drawn pill but starting at x 10, so both parts move by 10: the bars
    // from 270 to 280, the cover from 14 to 24.
    const auto wide = pill.layout(QRectF(10, 0, 304, 38));
    EXPECT_EQ(wide.bars, QRectF(280, 12, 16, 14));
    EXPECT_EQ(wide.cover, QRectF(24, 7, 24, 24));
}

TEST(MediaPill, WithoutANotchTheCapsuleShowsTheTitleOverTheArtist) {
    Pills f;
    const struct {
        const char* name;
        QString title;
        QString artist;
        QStringList shown;
    } cases[] = {
        {"title and artist", "Song", "Band", {"Song", "Band"}},
        {"no title", "", "Band", {"Not playing", "Band"}},
        {"no artist", "Song", "", {"Song"}},
    };
    for (const auto& c : cases) {
        DrawnTexts texts;
        const QImage image = f.draw(f.track(c.title, c.artist, true), kNoNotch, {200, 32}, 0, &texts);
        // Without a notch the cover is 26 instead of 24, and (32 - 26) / 2 = 3 centres it in the
        // height.
        EXPECT_EQ(bounds(image, red), QRect(11, 3, 26, 26)) << c.name;
        QStringList shown;
        for (const auto& text : texts.texts()) shown.append(text.text);
        EXPECT_EQ(shown, c.shown) << c.name;
        // EXPECT failures don't stop the test, so this guard and the one on the size below keep a
        // short list from being indexed. The case without an artist ends at the second one.
        if (texts.texts().isEmpty()) continue;
        const auto& title = texts.texts().front();
        EXPECT_EQ(title.rect.left(), 11 + 26 + 9) << c.name << ": the text after the cover";
        EXPECT_EQ(title.weight, int(QFont::DemiBold)) << c.name;
        if (texts.texts().size() < 2) continue;
        const auto& artist = texts.texts()[1];
        EXPECT_EQ(artist.rect.left(), title.rect.left()) << c.name;
        EXPECT_NEAR(artist.rect.top(), title.rect.bottom() - 1, 1e-9) << c.name << ": the lines overlap by a point";
        EXPECT_NEAR(artist.points, 9.5, 1e-3) << c.name;
    }
    // The bars sit 11 points from the trailing edge.
    const QImage image = f.draw(f.track("Song", "Band", true), kNoNotch, {200, 32}, kCrest);
    // 173 is 200 - 11 - 16 and 9 is (32 - 14) / 2.
    EXPECT_TRUE(QRect(173, 9, 16, 14).contains(bounds(image, accent)));
}

TEST(MediaPill, ATrackWithoutACoverShowsThePlaceholder) {
    Pills f;
    const QImage image = f.draw(f.track("Song", "Band", false, false), kNoNotch, {200, 32}, 0);
    EXPECT_TRUE(bounds(image, red).isEmpty());
    const QRect square(11, 3, 26, 26);
    // More than half of the square's 676 pixels must have some alpha, which leaves the
    // placeholder's exact look open.
    EXPECT_GT(ImageChecks::count(image, anything, square), 26 * 26 / 2) << "the placeholder's square";
}

TEST(MediaPill, TwoPillsDrawnAtOneMomentAreInStep) {
    Pills f;
    for (double t : {0.05, 0.4, 7.77}) {
        const QImage notched = f.draw(f.track("Song", "Band", true), kNotch, {304, 38}, t);
        const QImage plain = f.draw(f.track("Song", "Band", true), kNoNotch, {200, 32}, t);
        // Both crops are the bars' frames from the earlier tests, at whole pixels, so the images
        // can match exactly. They differ if the phase depends on anything but the time passed in,
        // such as when a pill was made.
        EXPECT_EQ(notched.copy(270, 12, 16, 14), plain.copy(173, 9, 16, 14)) << "t " << t;
    }
}

TEST(MediaPill, OnlyTheBarsAndAGlidingTitleMove) {
    Pills f;
    Artwork view(std::nullopt, 26, 6, true, f.covers, f.flip, f.env.clock());
    // The measurer reports 400 for this title, twice the pill's whole width, so it cannot fit.
    f.measurer.setWidth("A title far too long for the pill", 400);
    const QRectF rect(0, 0, 200, 32);
    const struct {
        const char* name;
        NowPlaying track;
        NotchGeometry notch;
        // Compared exactly and in order: the bars' 1/30 comes before the title's 1/60. An empty
        // list means nothing needs repainting.
        std::vector<double> intervals;
    } cases[] = {
        {"paused, fitting", f.track("Song", "Band", false), kNoNotch, {}},
        {"playing, fitting", f.track("Song", "Band", true), kNoNotch, {1.0 / 30}},
        {"paused, too long", f.track("A title far too long for the pill", "Band", false), kNoNotch, {1.0 / 60}},
        {"playing, too long",
         f.track("A title far too long for the pill", "Band", true),
         kNoNotch,
         {1.0 / 30, 1.0 / 60}},
        {"beside a notch, too long", f.track("A title far too long for the pill", "Band", false), kNotch, {}},
    };
    for (const auto& c : cases) {
        const MediaPill pill(c.track, c.notch, view);
        std::vector<double> intervals;
        for (const auto& m : pill.motions(rect, 0)) intervals.push_back(m.interval);
        EXPECT_EQ(intervals, c.intervals) << c.name;
    }
    const MediaPill gliding(f.track("A title far too long for the pill", "Band", true), kNoNotch, view);
    const auto l = gliding.layout(rect);
    const auto motions = gliding.motions(rect, 0);
    // Each motion covers just its own part's layout rectangle, so a moving title doesn't repaint
    // the cover.
    EXPECT_EQ(motions[0].rect, l.bars);
    EXPECT_EQ(motions[1].rect, l.title);
}
