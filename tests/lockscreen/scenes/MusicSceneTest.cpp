#include <gtest/gtest.h>

#include "lockscreen/scenes/MusicScene.h"
#include "ui/Palette.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

using MusicScene::Layout;

const QList<QColor> kThree{QColor(200, 30, 30), QColor(30, 200, 30), QColor(30, 30, 200)};

Layout screen(double w = 1512, double h = 982) { return Layout{QSizeF(w, h), QPointF(w / 2, h / 2), 300}; }

QImage render(LockScreenStyle style, const Layout& layout, double t, double level, const QList<QColor>& c) {
    QImage image(layout.size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    MusicScene::paint(painter, style, layout, t, level, c);
    painter.end();
    return image;
}

}  // namespace

TEST(MusicScene, StepsIncludeTheEndOnlyWhenItFallsOnTheStep) {
    EXPECT_EQ(MusicScene::steps(0, 24, 12), (std::vector<double>{0, 12, 24}));
    EXPECT_EQ(MusicScene::steps(0, 30, 12), (std::vector<double>{0, 12, 24}));
    EXPECT_EQ(MusicScene::steps(30, 0, -12), (std::vector<double>{30, 18, 6}));
    EXPECT_TRUE(MusicScene::steps(0, 10, -1).empty());
    EXPECT_EQ(MusicScene::steps(0, 2 * M_PI + 0.05, 0.04).size(), 159u);
}

TEST(MusicScene, PointCountsFollowTheWidth) {
    struct Case {
        double width;
        int aurora;  // three bands: the corner, the upper and the lower edge
        int waves;   // nine lines
    };
    const Case cases[] = {
        {1512, 3 * (1 + 127 + 127), 9 * 190},  // 1512 is a multiple of 12 and of 8
        {1000, 3 * (1 + 84 + 84), 9 * 126},    // a multiple of 8, not of 12
        {1001, 3 * (1 + 84 + 84), 9 * 126},    // neither
        {0, 3 * 3, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(MusicScene::aurora(screen(c.width), 5, 0.5, kThree).points, c.aurora);
        EXPECT_EQ(MusicScene::waves(screen(c.width), 5, 0.5, kThree).points, c.waves);
    }
    // Off the step, the lower edge ends short of x = 0 and closes to the corner.
    const auto band = MusicScene::aurora(screen(1001), 0, 0, kThree).shapes[0].path;
    EXPECT_EQ(band.elementAt(band.elementCount() - 2).x, 5.0);
}

TEST(MusicScene, ContoursFillTheDiagonalWithRingsOrNothing) {
    // R_max = 0.7 × 1800.4… = 1260.3; r from 186 by max(14, 21) = 21.
    const auto frame = MusicScene::contours(screen(1512, 982), 0, 0, kThree);
    EXPECT_EQ(frame.rings, int(std::ceil((0.7 * std::hypot(1512, 982) - 186) / 21)));
    EXPECT_EQ(frame.points, frame.rings * 159);
    EXPECT_EQ(frame.shapes[0].width, 2);
    EXPECT_EQ(frame.shapes[1].width, 1);
    EXPECT_EQ(frame.shapes[4].width, 2);
    EXPECT_EQ(frame.shapes[5].brush.color(), kThree[2]);
    // A diagonal short beside the cover: nothing but black.
    EXPECT_EQ(MusicScene::contours(Layout{QSizeF(100, 100), QPointF(50, 50), 300}, 0, 0, kThree).rings, 0);
    EXPECT_EQ(MusicScene::contours(Layout{QSizeF(0, 0), QPointF(0, 0), 0}, 0, 0, kThree).rings, 0);
}

TEST(MusicScene, OrbitPlacesDotsOnTiltedRings) {
    const Layout layout{QSizeF(1000, 800), QPointF(400, 300), 100};
    const auto frame = MusicScene::orbit(layout, 0, 0, kThree);
    ASSERT_EQ(frame.dots, 360);
    // Dot 0: ring 0, angle 0, on the right of the ellipse, the far half.
    EXPECT_NEAR(frame.shapes[0].path.boundingRect().center().x(), 400 + 1.6 * 66, 1e-9);
    EXPECT_NEAR(frame.shapes[0].path.boundingRect().center().y(), 300, 1e-9);
    EXPECT_NEAR(frame.shapes[0].path.boundingRect().width(), 1.2, 1e-9);
    EXPECT_EQ(frame.shapes[0].opacity, 0.35);
    // Dot 1: ring 1 (R 76), angle 2.399, near half; diameter 1.8.
    const QPointF one = frame.shapes[1].path.boundingRect().center();
    EXPECT_NEAR(one.x(), 400 + 1.6 * 76 * std::cos(2.399), 1e-9);
    EXPECT_NEAR(one.y(), 300 + 0.4 * 76 * std::sin(2.399), 1e-9);
    EXPECT_NEAR(frame.shapes[1].path.boundingRect().width(), 1.8, 1e-9);
    EXPECT_EQ(frame.shapes[1].opacity, 0.95);
    EXPECT_EQ(frame.shapes[4].brush.color(), kThree[1]);
    // A loud beat makes the dots bigger.
    EXPECT_NEAR(MusicScene::orbit(layout, 0, 1, kThree).shapes[0].path.boundingRect().width(), 1.2 * 1.8, 1e-9);
}

TEST(MusicScene, SynthwaveSunBarsAndGridSitOnTheHorizon) {
    const Layout layout{QSizeF(1000, 800), QPointF(500, 300), 200};
    const auto frame = MusicScene::synthwave(layout, 0, 0, kThree);
    // Sun, five bars, the ground, 49 + 14 grid lines.
    ASSERT_EQ(frame.shapes.size(), 1 + 5 + 1 + 49 + 14);
    const double yh = 300 + 0.62 * 200;  // below 0.8 × 800
    const double R = 0.85 * 200;
    EXPECT_NEAR(frame.shapes[0].path.boundingRect().top(), yh - R, 1e-6);
    EXPECT_NEAR(frame.shapes[0].path.boundingRect().bottom(), yh, 1e-6);
    EXPECT_NEAR(frame.shapes[1].path.boundingRect().top(), yh - 0.08 * R, 1e-9);
    EXPECT_NEAR(frame.shapes[1].path.boundingRect().height(), 5 * 0.025 * R, 1e-9);
    EXPECT_NEAR(frame.shapes[5].path.boundingRect().height(), 0.025 * R, 1e-9);
    EXPECT_EQ(frame.shapes[6].path.boundingRect(), QRectF(0, yh, 1000, 800 - yh));
    EXPECT_EQ(frame.shapes[7].brush.color(), kThree[2]);
    // The horizon stops at 0.8 H for a cover low on the screen.
    const auto low = MusicScene::synthwave(Layout{QSizeF(1000, 800), QPointF(500, 700), 200}, 0, 0, kThree);
    EXPECT_NEAR(low.shapes[6].path.boundingRect().top(), 640, 1e-9);
}

TEST(MusicScene, ColoursFallBackAndWrap) {
    EXPECT_EQ(MusicScene::colours(std::nullopt),
              (QList<QColor>{Palette::accent(), Palette::purple(), Palette::pink()}));
    EXPECT_EQ(MusicScene::colours(ArtworkPalette{}).size(), 3);
    ArtworkPalette two;
    two.colors = {QColor(1, 2, 3), QColor(4, 5, 6)};
    const auto grid = MusicScene::synthwave(screen(), 0, 0, MusicScene::colours(two)).shapes[7];
    EXPECT_EQ(grid.brush.color(), QColor(1, 2, 3));  // C[2 mod 2]
    const QList<QColor> one{QColor(9, 9, 9)};
    const auto sun = MusicScene::synthwave(screen(), 0, 0, one).shapes[0].brush.gradient()->stops();
    EXPECT_EQ(sun.first().second, sun.last().second);
}

TEST(MusicScene, SceneTimeIsReducedAndSlowedWhilePaused) {
    EXPECT_DOUBLE_EQ(MusicScene::sceneTime(820000123.5, true), 123.5);
    EXPECT_DOUBLE_EQ(MusicScene::sceneTime(820000123.5, false), 123.5 / 4);
}

TEST(MusicScene, EachSceneRendersTheSameTwiceAndSynthwaveIsBlackUnderTheHorizon) {
    const Layout layout{QSizeF(400, 300), QPointF(200, 120), 80};
    for (auto style : {LockScreenStyle::aurora, LockScreenStyle::waves, LockScreenStyle::contours,
                       LockScreenStyle::orbit, LockScreenStyle::synthwave}) {
        SCOPED_TRACE(int(style));
        EXPECT_EQ(render(style, layout, 42, 0.4, kThree), render(style, layout, 42, 0.4, kThree));
    }
    const QImage image = render(LockScreenStyle::synthwave, layout, 0, 0, kThree);
    const int yh = int(120 + 0.62 * 80);
    // Just under the horizon: black, except on the fanned grid lines.
    int lit = 0;
    for (int x = 0; x < 400; ++x)
        if (image.pixelColor(x, yh + 3) != QColor(Qt::black)) ++lit;
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, 300);
    EXPECT_NE(image.pixelColor(200, yh + 3), QColor(Qt::black));  // the middle line
    EXPECT_EQ(image.pixelColor(5, yh + 3), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(395, yh + 3), QColor(Qt::black));
}

// Synthwave's fanned grid stands still while only its opacity follows the
// beat: it is drawn once into a picture kept by the view and laid on at each
// frame's opacity. Laid on, it looks as the lines drawn one by one over the
// ground would (a level or two of rounding), and a frame drawn with the kept
// picture is the frame drawn afresh.
TEST(MusicScene, SynthwaveKeepsItsGridAndLaysItOnAtEachFramesOpacity) {
    const Layout layout{QSizeF(400, 300), QPointF(200, 120), 80};
    const auto renderWith = [&](MusicScene::Kept* kept, double t, double level, const QList<QColor>& c,
                                const Layout& at) {
        QImage image(at.size.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        MusicScene::paint(painter, LockScreenStyle::synthwave, at, t, level, c, kept);
        return image;
    };
    MusicScene::Kept kept;
    for (const double level : {0.0, 0.3, 0.9}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(renderWith(&kept, 2 + level, level, kThree, layout),
                  renderWith(nullptr, 2 + level, level, kThree, layout));
    }
    EXPECT_EQ(kept.made, 1) << "one grid for every frame of one size and colour";

    // The shapes drawn one by one by Qt, as the frame was drawn before the grid was kept.
    const MusicScene::Frame shapes = MusicScene::synthwave(layout, 2.3, 0.3, kThree);
    QImage plain(layout.size.toSize(), QImage::Format_ARGB32_Premultiplied);
    plain.fill(Qt::black);
    {
        QPainter painter(&plain);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const MusicScene::Shape& shape : shapes.shapes) {
            painter.setOpacity(shape.opacity);
            painter.setPen(shape.width > 0 ? QPen(shape.brush, shape.width) : QPen(Qt::NoPen));
            painter.setBrush(shape.width > 0 ? QBrush(Qt::NoBrush) : shape.brush);
            painter.drawPath(shape.path);
        }
    }
    const QImage laid = renderWith(&kept, 2.3, 0.3, kThree, layout);
    // Just under the horizon, and toward the sides, the outer lines of the
    // fan run nearly flat and closer than a pixel, and there the picture
    // blends their overlap once, where the lines blended it twice; in the
    // middle, further down, they are apart.
    const int apart = int(120 + 0.62 * 80) + 12;
    int largest = 0, largestApart = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
            const QRgb a = plain.pixel(x, y), b = laid.pixel(x, y);
            const int d =
                std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            largest = std::max(largest, d);
            if (y >= apart && std::abs(x - 200) < 100) largestApart = std::max(largestApart, d);
        }
    EXPECT_LE(largest, 24);
    EXPECT_LE(largestApart, 3);

    renderWith(&kept, 2, 0.3, kThree, Layout{QSizeF(500, 300), QPointF(250, 120), 80});
    EXPECT_EQ(kept.made, 2) << "made again for another size";
    renderWith(&kept, 2, 0.3, {QColor(9, 9, 9), QColor(90, 9, 9), QColor(9, 90, 9)},
               Layout{QSizeF(500, 300), QPointF(250, 120), 80});
    EXPECT_EQ(kept.made, 3) << "and for another grid colour";
}
