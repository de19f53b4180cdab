/*
 * Checks the record in two halves: the arithmetic of disc angle, arm angle, sheen and layout as
 * plain functions of a frame time, then the painted picture, sampled at single pixels. Time is
 * passed in rather than read from a clock, so a frame can be asked for at a chosen moment and
 * compared with another. The painting tests go through one fixture that holds the artwork, the
 * record's state and the painter. Its painter lives across frames and keeps layers between them,
 * so a later frame may draw on what an earlier one prepared.
 */
#include "lockscreen/scenes/VinylPainter.h"
#include "lockscreen/scenes/VinylRecord.h"
#include "support/ImageChecks.h"
#include "support/PlainArtwork.h"
#include "ui/FrameTime.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

constexpr double kT0 = 800'000'000;  // a frame time in 2026

// The position is the one the track had at anchoredAt, not at the frame being drawn; a playing
// track has moved on by the time between the two.
NowPlaying track(bool playing, double position, double duration, double anchoredAt = kT0) {
    NowPlaying t;
    t.title = "Night Drive";
    t.isPlaying = playing;
    t.position = position;
    t.duration = duration;
    t.anchoredAt = FrameTime::toDateTime(anchoredAt);
    return t;
}

}  // namespace

TEST(VinylRecord, TheDiscTurnsFortyEightDegreesASecondOfTheTracksPosition) {
    const struct {
        const char* name;
        std::optional<NowPlaying> track;
        double t;
        double angle;
    } cases[] = {
        {"no track", std::nullopt, kT0 + 5, 0},
        {"playing", track(true, 10, 200), kT0 + 5, 48 * 15},
        {"paused", track(false, 10, 200), kT0 + 5, 48 * 10},
        {"past the duration", track(true, 10, 12), kT0 + 5, 48 * 12},
        {"no duration known", track(true, 10, 0), kT0 + 5, 48 * 15},
        {"a frame before the anchor", track(true, 10, 200), kT0 - 3, 48 * 10},
    };
    // Playing, 10 s plus 5 s since the anchor is 15 s, so 720°, not reduced to one turn. A
    // duration of 12 holds that at 12 s, while a duration of 0 sets no limit. A frame earlier than
    // the anchor does not turn the disc back. The tolerance of 0.05° is about one millisecond of
    // turning (48 × 0.001).
    for (const auto& row : cases) EXPECT_NEAR(VinylRecord::turnAngle(row.track, row.t), row.angle, 0.05) << row.name;
}

TEST(VinylRecord, TheArmLiftsAndLowersOverEightTenthsOfASecond) {
    // A change holds when the swing began and the angle it began from; where it ends comes from
    // the playing flag, 0° playing and −14° paused.
    const VinylRecord::ArmChange paused{kT0, 0};
    const VinylRecord::ArmChange resumed{kT0, -14};
    const struct {
        const char* name;
        bool playing;
        std::optional<VinylRecord::ArmChange> change;
        double t;
        double angle;
    } cases[] = {
        {"playing at rest", true, std::nullopt, kT0, 0},      {"paused at rest", false, std::nullopt, kT0, -14},
        {"pausing, at the change", false, paused, kT0, 0},    {"pausing, half way", false, paused, kT0 + 0.4, -7},
        {"pausing, done", false, paused, kT0 + 0.8, -14},     {"pausing, long after", false, paused, kT0 + 60, -14},
        {"resuming, half way", true, resumed, kT0 + 0.4, -7}, {"resuming, done", true, resumed, kT0 + 0.8, 0},
    };
    // Near 800,000,000 a double steps by about 0.0000001 s, which a moving arm turns into a few
    // millionths of a degree, hence 1e-5 and not a tighter bound.
    for (const auto& row : cases)
        EXPECT_NEAR(VinylRecord::armAngle(row.playing, row.change, row.t), row.angle, 1e-5) << row.name;

    // Eased in and out: slow at both ends.
    EXPECT_GT(VinylRecord::armAngle(false, paused, kT0 + 0.1), -14.0 * 0.1);
    // 0.1 s is an eighth of the swing, where a steady arm would stand at −1.75°; the eased one has
    // not yet reached −1.4°. At 0.7 s a steady arm would be at −12.25°, and the eased one is
    // already past −12.6°.
    EXPECT_LT(VinylRecord::armAngle(false, paused, kT0 + 0.7), -14.0 * 0.9);

    // Resumed half way through lifting: it swings back from where it was.
    const auto back = VinylRecord::armChanged(false, paused, kT0 + 0.4);
    // The flag given to armChanged is the state before the change: the arm was still lifting, so
    // it stood at −7°. Passing the new state would start the swing from 0° and make the arm jump.
    EXPECT_NEAR(back.from, -7, 1e-5);
    EXPECT_NEAR(VinylRecord::armAngle(true, back, kT0 + 0.4), -7, 1e-5);
    // The way back is only 7°, yet it takes the full 0.8 s, from 0.4 to 1.2.
    EXPECT_NEAR(VinylRecord::armAngle(true, back, kT0 + 1.2), 0, 1e-9);
}

TEST(VinylRecord, FramesComeWhilePlayingOrWhileTheArmSwings) {
    VinylRecord record;
    record.side = 200;
    EXPECT_FALSE(record.moves(kT0)) << "no track";
    record.track = track(true, 0, 200);
    EXPECT_TRUE(record.moves(kT0));
    record.track = track(false, 0, 200);
    EXPECT_FALSE(record.moves(kT0)) << "paused, the arm at rest";
    record.armChange = VinylRecord::ArmChange{kT0, 0};
    EXPECT_TRUE(record.moves(kT0 + 0.5));
    // The end of the swing no longer counts as moving. At this size kT0 + 0.8 rounds down, so
    // subtracting kT0 gives about 0.79999995, and the swing must still be over.
    EXPECT_FALSE(record.moves(kT0 + 0.8));
}

TEST(VinylRecord, LayoutGroovesAndSheen) {
    VinylRecord record;
    record.side = 200;
    EXPECT_DOUBLE_EQ(record.diameter(), 280);
    // The sleeve starts 184 left of the given point and the record 76 left of it, so they overlap
    // by 92. Both are centred on its height.
    EXPECT_EQ(record.sleeve({500, 300}), QRectF(316, 200, 200, 200));
    EXPECT_EQ(record.record({500, 300}), QRectF(424, 160, 280, 280));

    EXPECT_DOUBLE_EQ(VinylRecord::grooveDiameter(0, 100), 96);
    // Grooves shrink inward by 1.9 % of the diameter on average: 96 − 27 × 1.9 = 44.7.
    EXPECT_NEAR(VinylRecord::grooveDiameter(27, 100), 44.7, 1e-9);
    EXPECT_EQ(VinylRecord::grooveOpacity(0), 0.06);
    EXPECT_EQ(VinylRecord::grooveOpacity(5), 0.06);
    EXPECT_EQ(VinylRecord::grooveOpacity(6), 0.025);

    // Fractions of a turn clockwise from −30°.
    const struct {
        double degrees;
        double opacity;
    } sheen[] = {
        {-30, 0},          {-30 + 0.04 * 360, 0.05}, {-30 + 0.08 * 360, 0.1},   {-30 + 0.18 * 360, 0}, {90, 0},
        {150, 0},          {-30 + 0.58 * 360, 0.07}, {-30 + 0.63 * 360, 0.035}, {-30 + 0.68 * 360, 0}, {300, 0},
        {-1.2 + 360, 0.1}, {-1.2 - 720, 0.1},
    };
    // The sheen has two peaks with straight slopes: 0.1 at 0.08 of a turn, gone by 0.18, and 0.07
    // at 0.58, gone by 0.68. Whole turns drop out: −1.2° is the first peak (−30 + 28.8), and so
    // are 358.8° and −721.2°.
    for (const auto& row : sheen)
        EXPECT_NEAR(VinylRecord::sheenOpacity(row.degrees), row.opacity, 1e-9) << row.degrees << "°";
}

namespace {

const QUrl kCover("https://covers.example/night-drive.png");

// A record of side 200 centred in a 700 × 400 picture: the record's square
// is (274, 60, 280, 280).
struct Vinyl {
    Vinyl() {
        // A cover red on its left half, blue on its right.
        QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::blue);
        // The temporary painter ends with this statement, so the image is finished before it is
        // stored.
        QPainter(&image).fillRect(0, 0, 4, 8, Qt::red);
        artwork.images[kCover] = image;
        record.url = kCover;
        record.side = 200;
    }
    QImage frame(double t, double level = 0) {
        QImage image(700, 400, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        painter.paint(p, record, QPointF(350, 200), t, level, artwork);
        return image;
    }
    // Takes fractions of the record's square, not of the picture; values below 0 or above 1 reach
    // outside it, as −0.05 does, 14 pixels above the rim.
    QColor at(const QImage& image, double fx, double fy) const {
        return ImageChecks::at(image, int(274 + fx * 280), int(60 + fy * 280));
    }

    PlainArtwork artwork;
    VinylRecord record;
    VinylPainter painter;
};

// Red stands for all channels because the parts measured are grey. Multiplying by alpha gives the
// light the pixel would add over black, so a faint white glow does not count as full white.
int brightness(const QColor& c) { return c.alpha() * c.red() / 255; }

}  // namespace

TEST(VinylPainter, WithoutATrackTheArmIsLiftedOffTheRecord) {
    Vinyl v;
    v.record.track = track(true, 0, 200);
    const QImage playing = v.frame(kT0);
    // No arm change is set, so the arm shows its lifted position at once, without a swing, at the
    // very same frame time.
    v.record.track.reset();
    const QImage stopped = v.frame(kT0);

    // The head rests at (0.75, 0.76) of the square while playing; lifted by
    // 14° about the pivot it lies near (0.93, 0.80).
    EXPECT_TRUE(ImageChecks::near(v.at(playing, 0.75, 0.76), QColor(191, 191, 191), 12));
    EXPECT_LT(brightness(v.at(stopped, 0.75, 0.76)), 100);
    EXPECT_TRUE(ImageChecks::near(v.at(stopped, 0.926, 0.795), QColor(191, 191, 191), 12));
    EXPECT_LT(brightness(v.at(playing, 0.926, 0.795)), 100);
}

TEST(VinylPainter, TheLabelTurnsWithTheTrackAndTheSleeveDoesNot) {
    Vinyl v;
    v.record.track = track(false, 0, 200);
    const QImage atZero = v.frame(kT0);
    // 3.75 s at 48° a second is exactly half a turn, which swaps the label's red and blue halves.
    v.record.track = track(false, 180.0 / 48, 200);
    const QImage halfTurn = v.frame(kT0);

    const auto red = [](const QColor& c) { return c.red() > 200 && c.blue() < 60; };
    const auto blue = [](const QColor& c) { return c.blue() > 200 && c.red() < 60; };
    EXPECT_TRUE(red(v.at(atZero, 0.45, 0.5)));
    EXPECT_TRUE(blue(v.at(atZero, 0.55, 0.5)));
    EXPECT_TRUE(blue(v.at(halfTurn, 0.45, 0.5))) << "turned 180°";
    EXPECT_TRUE(red(v.at(halfTurn, 0.55, 0.5)));
    // The sleeve, left of the record, is not turned.
    EXPECT_TRUE(red(ImageChecks::at(halfTurn, 180, 200)));

    // Two frames with two artwork calls each, the sleeve before the label.
    ASSERT_EQ(v.artwork.calls.size(), 4);
    const auto& sleeve = v.artwork.calls[0];
    EXPECT_EQ(sleeve.square, QRectF(166, 100, 200, 200));
    EXPECT_DOUBLE_EQ(sleeve.radius, 4);
    EXPECT_TRUE(sleeve.flips);
    const auto& label = v.artwork.calls[1];
    // The label's square is centred on the origin because the painter is moved to the record's
    // centre and turned there; its side is 0.36 of 280.
    EXPECT_EQ(label.square, QRectF(-50.4, -50.4, 100.8, 100.8)) << "about the turning centre";
    EXPECT_DOUBLE_EQ(label.radius, 50.4) << "a circle";
    EXPECT_FALSE(label.flips);
}

TEST(VinylPainter, TheSheenStandsStillAndTheBeatGlows) {
    Vinyl v;
    v.record.track = track(true, 0, 200);
    const QImage quiet = v.frame(kT0);
    // 0.33 d from the centre: brighter at 3 o'clock, where the sheen peaks, than at 6.
    EXPECT_GT(brightness(v.at(quiet, 0.83, 0.5)), brightness(v.at(quiet, 0.5, 0.83)) + 12);
    const QImage turned = v.frame(kT0 + 1.5);
    // In 1.5 s the disc turns 72°; a sheen turning with it would leave this point much darker.
    EXPECT_NEAR(brightness(v.at(turned, 0.83, 0.5)), brightness(v.at(quiet, 0.83, 0.5)), 2);

    // Above the rim, the white glow of a loud beat.
    const QImage loud = v.frame(kT0, 1);
    EXPECT_GT(brightness(v.at(loud, 0.5, -0.05)), brightness(v.at(quiet, 0.5, -0.05)) + 5);
}

TEST(VinylPainter, OneDateOnePictureWhetherTheLayersAreKeptOrNew) {
    Vinyl v;
    v.record.track = track(true, 42, 200);
    const QImage first = v.frame(kT0 + 0.25, 0.6);
    EXPECT_TRUE(v.painter.keeps(280, 1));
    EXPECT_EQ(v.frame(kT0 + 0.25, 0.6), first);
    VinylPainter fresh;
    // The new painter has drawn nothing yet, so the next frame has to build its layers again and
    // still match the first pixel for pixel.
    v.painter = fresh;
    EXPECT_EQ(v.frame(kT0 + 0.25, 0.6), first);
    // A quarter of a second more is 12° of turning, which shows that the equal frames above were
    // not simply a picture that never changes.
    EXPECT_NE(v.frame(kT0 + 0.5, 0.6), first) << "the label turns";
}
