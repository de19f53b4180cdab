#include "ui/paint/PathFill.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

// The largest difference of any channel between two pictures, and how many
// pixels differ by more than `beyond` levels.
struct Difference {
    int largest = 0;
    int beyond = 0;
};

Difference compare(const QImage& a, const QImage& b, int beyond) {
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int most = std::max({std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                                       std::abs(qBlue(p[x]) - qBlue(q[x])), std::abs(qAlpha(p[x]) - qAlpha(q[x]))});
            d.largest = std::max(d.largest, most);
            if (most > beyond) ++d.beyond;
        }
    }
    return d;
}

// A frame of 320 × 200 points at `dpr` on a dark ground, painted by `paint`
// with a painter moved by a fraction of a point and clipped inside the frame.
QImage frame(double dpr, const std::function<void(QPainter&)>& paint) {
    QImage image(int(320 * dpr), int(200 * dpr), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(QColor(20, 30, 60));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(3.3, 2.7);
    painter.setClipRect(QRectF(0, 0, 300, 180));
    paint(painter);
    return image;
}

QPainterPath word() {
    QFont font;
    font.setPixelSize(58);
    font.setWeight(QFont::ExtraBold);
    QPainterPath path;
    path.addText(QPointF(0, 0), font, QStringLiteral("Quiet"));
    return path;
}

}  // namespace

// Our fills against Qt's: each pixel within a few levels of Qt's share of it
// (the rounding of a share, and curves cut into lines a little differently),
// whatever the scale, the fraction of a pixel the painter stands at, the fill
// rule, the opacity, or the clip cutting the shape.
TEST(PathFill, MatchesQtsFills) {
    QPainterPath ring;
    ring.addEllipse(QRectF(20.25, 10.5, 160, 150));
    ring.addEllipse(QRectF(60, 50, 70, 60));  // a hole, by the even-odd rule
    QPainterPath wound = ring;
    wound.setFillRule(Qt::WindingFill);  // the same two outlines, filled whole
    QPolygonF star;
    for (int k = 0; k < 10; ++k) {
        const double r = k % 2 ? 40 : 95;
        star << QPointF(150 + r * std::sin(k * 0.6283), 95 - r * std::cos(k * 0.6283));
    }
    QPainterPath spiky;
    spiky.addPolygon(star);
    struct Case {
        const char* name;
        QPainterPath path;
        QColor colour;
        double opacity;
        QTransform world;
    };
    const Case cases[] = {
        {"a heavy word, grown", word(), Qt::white, 1, QTransform(1.83, 0, 0, 1.83, 21.4, 120.6)},
        {"a heavy word, half seen", word(), Qt::white, 0.47, QTransform(0.61, 0, 0, 0.61, 40.2, 60.35)},
        {"a ring with a hole", ring, QColor(200, 40, 90, 230), 0.8, {}},
        {"the ring filled whole", wound, QColor(200, 40, 90), 1, {}},
        {"a star cut by the clip", spiky, QColor(40, 200, 120), 1, QTransform::fromTranslate(120, 0)},
    };
    for (const double dpr : {1.0, 2.0})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(dpr));
            const auto draw = [&](bool ours) {
                return frame(dpr, [&](QPainter& p) {
                    p.setTransform(c.world, true);
                    p.setOpacity(c.opacity);
                    if (ours)
                        PathFill::fill(p, c.path, c.colour);
                    else
                        p.fillPath(c.path, c.colour);
                });
            };
            const Difference d = compare(draw(true), draw(false), 4);
            EXPECT_LE(d.largest, 12);
            EXPECT_LE(d.beyond, 40);
        }
}

TEST(PathFill, LeavesATurnedPainterToQt) {
    const auto draw = [](bool ours) {
        return frame(1, [&](QPainter& p) {
            p.translate(150, 90);
            p.rotate(17);
            if (ours)
                PathFill::fill(p, word(), Qt::white);
            else
                p.fillPath(word(), Qt::white);
        });
    };
    EXPECT_TRUE(draw(true) == draw(false));
}
