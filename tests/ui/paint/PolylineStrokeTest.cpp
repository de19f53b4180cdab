#include "ui/paint/PolylineStroke.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace {

using PolylineStroke::Stroke;

// How far one picture is from another: the largest difference of any channel
// and the share of pixels with a channel more than 8 levels apart.
struct Difference {
    int largest = 0;
    double changed = 0;
};

Difference compare(const QImage& a, const QImage& b) {
    Difference d;
    int changed = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int most = std::max({std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                                       std::abs(qBlue(p[x]) - qBlue(q[x])), std::abs(qAlpha(p[x]) - qAlpha(q[x]))});
            d.largest = std::max(d.largest, most);
            if (most > 8) ++changed;
        }
    }
    d.changed = double(changed) / (a.width() * a.height());
    return d;
}

QImage black(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    return image;
}

// Qt's own stroke of the same polylines, for comparison.
QImage byQt(QSize size, const QList<Stroke>& strokes, const QTransform& world = {}) {
    QImage image = black(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(world);
    for (const Stroke& s : strokes) {
        QPainterPath path(s.points.front());
        for (std::size_t i = 1; i < s.points.size(); ++i) path.lineTo(s.points[i]);
        painter.setOpacity(s.opacity);
        painter.setPen(QPen(s.colour, s.width, Qt::SolidLine, s.roundCaps ? Qt::RoundCap : Qt::SquareCap));
        painter.drawPath(path);
    }
    return image;
}

QImage byUs(QSize size, const QList<Stroke>& strokes, const QTransform& world = {}) {
    QImage image = black(size);
    QPainter painter(&image);
    painter.setTransform(world);
    PolylineStroke::paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), strokes);
    return image;
}

// A wave across the picture, sampled every 8 pixels, and a ring of 159
// points running a little past its start and closed, as the scenes make them.
std::vector<QPointF> wave(double width, double base, double amplitude, double phase) {
    std::vector<QPointF> points;
    for (double x = 0; x <= width; x += 8)
        points.emplace_back(
            x, base + amplitude * std::sin(9 * x / width + phase) + 0.4 * amplitude * std::sin(23 * x / width - phase));
    return points;
}

std::vector<QPointF> ring(QPointF centre, double r) {
    std::vector<QPointF> points;
    for (int k = 0; k < 159; ++k) {
        const double theta = 0.04 * k;
        const double rho = r * (1 + 0.06 * std::sin(3 * theta + 0.3) + 0.03 * std::sin(5 * theta));
        points.emplace_back(centre.x() + 1.25 * rho * std::cos(theta), centre.y() + rho * std::sin(theta));
    }
    points.push_back(points.front());
    return points;
}

}  // namespace

// Our strokes against Qt's: the same lines to the eye. Nearly every pixel
// is within 8 levels of Qt's (rounding of the cover of a pixel an edge
// crosses). What differs more are single pixels, never a run of them: at a
// join, where Qt's stroker bevels and cuts the inside of a bend its own way;
// and where a ring runs past its start, which Qt's thin-line stroker lays on
// twice and we once. So: at most a pixel in two thousand more than 8 levels
// apart, and none more than a quarter of the range; short bars with round
// caps, whose caps are a large part of them, a few pixels a cap.
TEST(PolylineStroke, MatchesQtsStrokesToTheEye) {
    const QColor pink(149, 25, 119);
    const QColor blue(51, 22, 115);
    constexpr int kLargest = 64;         // the largest channel difference allowed
    constexpr double kChanged = 0.0005;  // the share of pixels allowed more than 8 levels apart
    struct Case {
        const char* name;
        QList<Stroke> strokes;
        QTransform world;
        // A round cap's outermost pixels: Qt cuts the cap's arc into chords
        // a quarter of a pixel inside it, so they show up to 40 levels less.
        int largest = kLargest;
        double changed = kChanged;
    };
    const Case cases[] = {
        {"waves' cores, steep and shallow",
         {{wave(600, 100, 25, 0.3), pink, 0.85, 2.5}, {wave(600, 110, 60, 1.1), blue, 0.85, 2.5}},
         {}},
        {"a wide faint glow", {{wave(600, 100, 40, 0.7), pink, 0.18, 7}}, {}},
        {"rings 2 and 1 wide", {{ring({300, 100}, 60), pink, 0.55, 2}, {ring({300, 100}, 75), blue, 0.55, 1}}, {}},
        {"a wave scaled by 2", {{wave(300, 50, 15, 0.3), pink, 0.85, 2.5}}, QTransform::fromScale(2, 2)},
        {"bars with round caps, every way",
         [&] {
             QList<Stroke> bars;
             for (int i = 0; i < 24; ++i) {
                 const double a = i * 2 * std::numbers::pi / 24, c = std::cos(a), s = std::sin(a);
                 const double r0 = 40.3, r1 = r0 + 12 + 9 * (i % 5);
                 bars.append({{QPointF(300 + r0 * c, 100 + r0 * s), QPointF(300 + r1 * c, 100 + r1 * s)},
                              pink,
                              0.9,
                              i % 3 ? 5 : 3.2,
                              true});
             }
             return bars;
         }(),
         {},
         40,
         0.003},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QSize size(600, 200);
        const Difference d = compare(byUs(size, c.strokes, c.world), byQt(size, c.strokes, c.world));
        EXPECT_LE(d.largest, c.largest);
        EXPECT_LE(d.changed, c.changed);
    }
}

TEST(PolylineStroke, TakesOnlyPolylinesAndLeavesTurnedPaintersToQt) {
    QPainterPath lines(QPointF(1, 2));
    lines.lineTo(3, 4);
    lines.lineTo(5, 2);
    const auto stroke = PolylineStroke::fromPath(lines, Qt::red, 0.5, 2);
    ASSERT_TRUE(stroke);
    EXPECT_EQ(stroke->points, (std::vector<QPointF>{{1, 2}, {3, 4}, {5, 2}}));
    QPainterPath curve(QPointF(0, 0));
    curve.cubicTo(1, 1, 2, 2, 3, 0);
    EXPECT_FALSE(PolylineStroke::fromPath(curve, Qt::red, 1, 1));

    // A turned painter: Qt strokes, so the pixels are Qt's own.
    const QList<Stroke> strokes{{wave(300, 60, 20, 0.2), QColor(149, 25, 119), 0.85, 2.5}};
    QTransform turned;
    turned.translate(150, 20).rotate(12);
    EXPECT_EQ(byUs({400, 200}, strokes, turned), byQt({400, 200}, strokes, turned));

    // Wholly off the picture, or invisible: nothing drawn.
    const QList<Stroke> away{{{{-50, -50}, {-10, -40}}, Qt::white, 1, 3},
                             {{{10, 10}, {90, 90}}, Qt::white, 0, 3},
                             {{{10, 10}, {10, 10}}, Qt::white, 1, 3}};
    EXPECT_EQ(byUs({100, 100}, away), black({100, 100}));
}

namespace {

// The scenes' way before: black, the soft strokes by Qt at half the
// resolution enlarged smoothly, then the sharp strokes by Qt.
QImage onBlackByQt(QSize size, const QList<Stroke>& soft, const QList<Stroke>& sharp, const QTransform& world = {}) {
    const auto stroke = [](QPainter& painter, const QList<Stroke>& strokes) {
        painter.setRenderHint(QPainter::Antialiasing);
        for (const Stroke& s : strokes) {
            QPainterPath path(s.points.front());
            for (std::size_t i = 1; i < s.points.size(); ++i) path.lineTo(s.points[i]);
            painter.setOpacity(s.opacity);
            painter.setPen(QPen(s.colour, s.width));
            painter.drawPath(path);
        }
    };
    QImage half((size + QSize(1, 1)) / 2, QImage::Format_ARGB32_Premultiplied);
    half.fill(Qt::transparent);
    {
        QPainter painter(&half);
        painter.scale(0.5, 0.5);
        painter.setTransform(world, true);
        stroke(painter, soft);
    }
    QImage image = black(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(half.size() * 2)), half);
    painter.setTransform(world);
    stroke(painter, sharp);
    return image;
}

QImage onBlackByUs(QSize size, const QList<Stroke>& soft, const QList<Stroke>& sharp, const QTransform& world = {}) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setTransform(world);
    const QRectF area = world.inverted().mapRect(QRectF(QPointF(0, 0), QSizeF(size)));
    EXPECT_TRUE(PolylineStroke::canPaintOnBlack(painter, area));
    PolylineStroke::paintOnBlack(painter, area, soft, sharp);
    return image;
}

}  // namespace

// Over black, band by band, with the glow enlarged by our own sampling: the
// same picture to the eye as the black fill, Qt's half-resolution glow
// enlarged smoothly and Qt's sharp strokes, and black wherever nothing is
// drawn (the picture starts clear). Our glow's picture starts where the glow
// does rather than at the picture's corner, so its samples may fall a pixel
// off Qt's and its soft edges differ by a few more levels: at most a pixel in
// a thousand more than 8 levels apart.
TEST(PolylineStroke, PaintsOnBlackAsTheFillTheGlowAndTheLinesWould) {
    const QColor pink(149, 25, 119);
    const QColor blue(51, 22, 115);
    struct Case {
        const char* name;
        QList<Stroke> soft;
        QList<Stroke> sharp;
        QTransform world;
    };
    const Case cases[] = {
        {"nothing", {}, {}, {}},
        {"waves with their glows",
         {{wave(600, 100, 25, 0.3), pink, 0.18, 14}, {wave(600, 130, 40, 1.1), blue, 0.18, 14}},
         {{wave(600, 100, 25, 0.3), pink, 0.85, 2.5}, {wave(600, 130, 40, 1.1), blue, 0.85, 2.5}},
         {}},
        {"rings past the picture's edges, 2 and 1 wide",
         {},
         {{ring({300, 100}, 120), pink, 0.55, 2}, {ring({300, 100}, 150), blue, 0.55, 1}},
         {}},
        {"a wave with its glow scaled by 2",
         {{wave(300, 50, 15, 0.3), pink, 0.18, 14}},
         {{wave(300, 50, 15, 0.3), pink, 0.85, 2.5}},
         QTransform::fromScale(2, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QSize size(600, 200);
        const Difference d =
            compare(onBlackByUs(size, c.soft, c.sharp, c.world), onBlackByQt(size, c.soft, c.sharp, c.world));
        EXPECT_LE(d.largest, 64);
        EXPECT_LE(d.changed, 0.001);
    }

    // Only where the painter keeps the area on whole pixels.
    QImage image = black({100, 100});
    QPainter painter(&image);
    EXPECT_FALSE(PolylineStroke::canPaintOnBlack(painter, QRectF(0, 0, 80, 87.5)));
    painter.rotate(10);
    EXPECT_FALSE(PolylineStroke::canPaintOnBlack(painter, QRectF(0, 0, 80, 80)));
}
