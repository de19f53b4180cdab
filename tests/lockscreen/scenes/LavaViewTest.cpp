#include <gtest/gtest.h>

#include "lockscreen/MusicBeat.h"
#include "lockscreen/scenes/LavaView.h"
#include "support/ImageChecks.h"
#include "ui/Palette.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

const QColor kRed(200, 30, 30), kBlue(30, 30, 200);

LavaView view(std::optional<ArtworkPalette> palette = std::nullopt, bool playing = true, double blur = 90) {
    LavaView lava;
    lava.palette = std::move(palette);
    lava.playing = playing;
    lava.blur = blur;
    return lava;
}

ArtworkPalette twoColours() {
    ArtworkPalette palette;
    palette.colors = {kRed, kBlue};
    return palette;
}

QImage render(const LavaView& lava, QSize size, double frameTime) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    lava.paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), nullptr, frameTime);
    painter.end();
    return image;
}

}  // namespace

TEST(LavaView, BlobRectanglesFollowTimeLevelAndTheViewsHeight) {
    struct Case {
        const char* name;
        QSizeF size;
        double date, level;
        bool playing;
        QList<QRectF> rects;  // x, y, side
    };
    const auto square = [](double x, double y, double side) { return QRectF(x, y, side, side); };
    const Case cases[] = {
        {"at rest",
         {1000, 800},
         0,
         0,
         true,
         {square(275, 455, 450), square(562.245, -16.357, 550), square(355.425, -62.273, 650),
          square(34.282, 454.96, 450), square(-84.209, -20.401, 550)}},
        // A loud beat widens every blob by a tenth.
        {"playing, loud",
         {1000, 800},
         10,
         1,
         true,
         {square(578.714, 313.086, 495), square(294.76, -175.848, 605), square(-201.043, 285.045, 715),
          square(216.449, 68.146, 495), square(547.466, -20.641, 605)}},
        // Paused, the drift is a quarter as fast: 40 s paused is 10 s playing.
        {"paused",
         {1000, 800},
         40,
         1,
         false,
         {square(578.714, 313.086, 495), square(294.76, -175.848, 605), square(-201.043, 285.045, 715),
          square(216.449, 68.146, 495), square(547.466, -20.641, 605)}},
        // Wide and short: every blob is wider than the view is tall, so a circle of its height.
        {"wide and short",
         {1512, 300},
         0,
         0,
         true,
         {square(606, 105, 300), square(1115.915, -53.009, 300), square(878.803, -51.477, 300),
          square(242.034, 104.985, 300), square(138.476, -54.525, 300)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<LavaView::Blob> blobs = view(std::nullopt, c.playing).blobs(c.size, c.date, c.level);
        ASSERT_EQ(blobs.size(), 5);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(blobs[i].rect.x(), c.rects[i].x(), 1e-3);
            EXPECT_NEAR(blobs[i].rect.y(), c.rects[i].y(), 1e-3);
            EXPECT_NEAR(blobs[i].rect.width(), c.rects[i].width(), 1e-9);
            EXPECT_EQ(blobs[i].rect.width(), blobs[i].rect.height());
        }
    }
}

TEST(LavaView, ColoursComeFromThePaletteOrAccentPurpleAndPink) {
    const auto colours = [](const LavaView& lava) {
        QList<QColor> out;
        for (const auto& blob : lava.blobs(QSizeF(400, 300), 5, 0)) out.append(blob.colour);
        return out;
    };
    const QList<QColor> fallback{Palette::accent(), Palette::purple(), Palette::pink(), Palette::accent(),
                                 Palette::purple()};
    EXPECT_EQ(colours(view()), fallback);
    EXPECT_EQ(colours(view(ArtworkPalette{})), fallback);  // a palette without colours
    EXPECT_EQ(colours(view(twoColours())), (QList<QColor>{kRed, kBlue, kRed, kBlue, kRed}));
}

TEST(LavaView, FramesComeThirtyTimesASecondUnlessFrozen) {
    LavaView lava = view();
    EXPECT_DOUBLE_EQ(*lava.nextFrame(100), 100 + 1.0 / 30);
    EXPECT_DOUBLE_EQ(lava.date(100), 100);
    // Without a beat a live frame pulses with the made-up beat; paused, it is still.
    EXPECT_DOUBLE_EQ(lava.level(nullptr, 100), MusicBeat::madeUpBeat(100));
    EXPECT_EQ(view(std::nullopt, false).level(nullptr, 100), 0);

    lava.frozenAt = 12.25;
    EXPECT_FALSE(lava.nextFrame(100));
    EXPECT_EQ(lava.date(100), 12.25);
    EXPECT_DOUBLE_EQ(lava.level(nullptr, 100), MusicBeat::madeUpBeat(12.25));
}

TEST(LavaView, PaintsBlobsOverBlackInTheirOrder) {
    // Unblurred, a point's colour is black under each blob holding it, in order, at 0.85.
    LavaView lava = view(std::nullopt, true, 0);
    lava.frozenAt = 3;
    const QSize size(400, 300);
    const QImage image = render(lava, size, 0);
    const QList<LavaView::Blob> blobs = lava.blobs(QSizeF(size), 3, lava.level(nullptr, 0));
    for (const QPoint point : {QPoint(20, 20), QPoint(200, 150), QPoint(380, 280), QPoint(100, 250)}) {
        SCOPED_TRACE(QStringLiteral("%1, %2").arg(point.x()).arg(point.y()).toStdString());
        double r = 0, g = 0, b = 0;
        for (const auto& blob : blobs) {
            const QPointF d = QPointF(point) + QPointF(0.5, 0.5) - blob.rect.center();
            if (std::hypot(d.x(), d.y()) > blob.rect.width() / 2) continue;
            r = 0.85 * blob.colour.red() + 0.15 * r;
            g = 0.85 * blob.colour.green() + 0.15 * g;
            b = 0.85 * blob.colour.blue() + 0.15 * b;
        }
        EXPECT_TRUE(ImageChecks::near(image.pixelColor(point), QColor(int(r + 0.5), int(g + 0.5), int(b + 0.5)), 3))
            << image.pixelColor(point).name().toStdString();
        EXPECT_EQ(image.pixelColor(point).alpha(), 255);
    }
}

TEST(LavaView, BlurredFrameIsSoftFadesAtItsEdgesAndRepeatsExactly) {
    LavaView lava = view(twoColours());
    lava.frozenAt = 800'000'000;
    const QSize size(600, 400);
    const QImage image = render(lava, size, 1);
    // The same date draws the same picture, whatever the frame's time.
    EXPECT_EQ(image, render(lava, size, 2));
    // The black is blurred too: the edges fade to half, the corners to a
    // quarter, the middle stays opaque.
    EXPECT_NEAR(qAlpha(image.pixel(0, 0)), 64, 4);
    EXPECT_NEAR(qAlpha(image.pixel(0, 200)), 128, 4);
    EXPECT_EQ(qAlpha(image.pixel(300, 200)), 255);
    // Soft: no neighbouring pixels far apart along the middle row.
    int steepest = 0;
    for (int x = 1; x < size.width(); ++x) {
        const QColor a = image.pixelColor(x - 1, 200), b = image.pixelColor(x, 200);
        steepest = std::max({steepest, std::abs(a.red() - b.red()), std::abs(a.blue() - b.blue())});
    }
    EXPECT_LE(steepest, 4);
    // Nothing reaches outside the view's frame.
    QImage wider(700, 400, QImage::Format_ARGB32_Premultiplied);
    wider.fill(Qt::transparent);
    {
        QPainter painter(&wider);
        lava.paint(painter, QRectF(0, 0, 600, 400), nullptr, 0);
    }
    EXPECT_TRUE(ImageChecks::fullyTransparent(wider.copy(600, 0, 100, 400)));
}
