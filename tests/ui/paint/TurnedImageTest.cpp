#include "ui/paint/TurnedImage.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// A face with something to show where each part lands: four quadrants of
// different colours, a faint border ring and transparent corners.
QImage quadrants(int pixels) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double h = pixels / 2.0;
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, pixels, pixels), pixels / 8.0, pixels / 8.0);
    p.setClipPath(outline);
    p.fillRect(QRectF(0, 0, h, h), Qt::red);
    p.fillRect(QRectF(h, 0, h, h), Qt::green);
    p.fillRect(QRectF(0, h, h, h), Qt::blue);
    p.fillRect(QRectF(h, h, h, h), QColor(255, 255, 255, 128));
    return image;
}

// The same turn drawn by Qt's projective transform: the reference.
QTransform turnAbout(double angle, double eye, QPointF centre) {
    const double r = angle * std::numbers::pi / 180;
    const QTransform turn(std::cos(r), 0, std::sin(r) / eye, 0, 1, 0, 0, 0, 1);
    return QTransform::fromTranslate(-centre.x(), -centre.y()) * turn *
           QTransform::fromTranslate(centre.x(), centre.y());
}

struct Frame {
    QImage ours;
    QImage qts;
};

Frame frames(double scale, double angle, QPointF origin) {
    constexpr double kSide = 60;
    const double eye = kSide / 0.45;
    const QImage face = quadrants(int(std::ceil(kSide * scale)));
    const QRectF square(origin, QSizeF(kSide, kSide));
    Frame f;
    for (QImage* image : {&f.ours, &f.qts}) {
        *image = QImage(int(100 * scale), int(100 * scale), QImage::Format_ARGB32_Premultiplied);
        image->setDevicePixelRatio(scale);
        image->fill(Qt::transparent);
        QPainter p(image);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.setRenderHint(QPainter::Antialiasing, true);
        if (image == &f.ours) {
            EXPECT_TRUE(TurnedImage::draw(p, face, square, angle, eye));
        } else {
            p.setTransform(turnAbout(angle, eye, square.center()), true);
            p.drawImage(square, face);
        }
    }
    return f;
}

int channelGap(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

}  // namespace

// Sampled column by column, the turn lands every part of the face where
// Qt's own projective drawing puts it, rims included, at every device scale,
// either way round and at a fractional position.
TEST(TurnedImage, MatchesQtsProjectiveDrawing) {
    const struct {
        double scale;
        double angle;
        QPointF origin;
    } cases[] = {
        {1, 30, {20, 20}},        {2, 30, {20, 20}},       {2, -60, {20, 20}}, {2, 85, {20, 20}},
        {1.25, 45, {20.3, 19.7}}, {2, -10, {17.5, 21.25}}, {1, 0, {20, 20}},
    };
    for (const auto& c : cases) {
        const Frame f = frames(c.scale, c.angle, c.origin);
        int far = 0;
        int covered = 0;
        long long gaps = 0;
        for (int y = 0; y < f.ours.height(); ++y)
            for (int x = 0; x < f.ours.width(); ++x) {
                const QRgb a = f.ours.pixel(x, y);
                const QRgb b = f.qts.pixel(x, y);
                const int gap = channelGap(a, b);
                gaps += gap;
                if (qAlpha(b) > 0) ++covered;
                if (gap > 48) ++far;
            }
        const std::string what = "scale " + std::to_string(c.scale) + ", angle " + std::to_string(c.angle);
        ASSERT_GT(covered, 0) << what;
        // Far apart only where the rims blend a little differently, at the
        // narrowest turn: at most one pixel of the face in fifty.
        EXPECT_LE(far, covered / 50) << what;
        EXPECT_LT(double(gaps) / covered, 1.5) << what;
    }
}

TEST(TurnedImage, EdgeOnDrawsNothingAndAnySkewIsLeftToQt) {
    const QImage face = quadrants(40);
    QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    EXPECT_TRUE(TurnedImage::draw(p, face, QRectF(10, 10, 40, 40), 90, 40 / 0.45));
    EXPECT_EQ(image, [] {
        QImage empty(80, 80, QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        return empty;
    }());
    // A painter that stretches one way more than the other, or rotates, is
    // not drawn through here.
    p.scale(2, 1);
    EXPECT_FALSE(TurnedImage::draw(p, face, QRectF(10, 10, 40, 40), 30, 40 / 0.45));
    p.resetTransform();
    p.rotate(10);
    EXPECT_FALSE(TurnedImage::draw(p, face, QRectF(10, 10, 40, 40), 30, 40 / 0.45));
}

// The painter's opacity and composition still apply to the turned face.
TEST(TurnedImage, KeepsThePaintersOpacityAndComposition) {
    const QImage face = quadrants(40);
    QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setOpacity(0.5);
    ASSERT_TRUE(TurnedImage::draw(p, face, QRectF(20, 20, 40, 40), 20, 40 / 0.45));
    const QColor red = image.pixelColor(30, 30);
    EXPECT_NEAR(red.red(), 128, 3);
    EXPECT_EQ(red.alpha(), 255);
    p.end();

    // Source-atop onto a transparent ground leaves nothing.
    image.fill(Qt::transparent);
    QPainter atop(&image);
    atop.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    ASSERT_TRUE(TurnedImage::draw(atop, face, QRectF(20, 20, 40, 40), 20, 40 / 0.45));
    atop.end();
    EXPECT_EQ(image.pixelColor(30, 30).alpha(), 0);
}
