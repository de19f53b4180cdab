/*
 * Checks that painting in horizontal bands of device rows gives the same pixels as painting in one
 * go. Most comparisons render a scene twice through the same frame, once whole and once banded,
 * and demand exact equality, so a seam, a row blended twice or a shifted sample fails. Another
 * test counts how often each row is painted, without relying on a reference picture. The last one
 * holds the large text line, drawn in bands, to the plain one.
 */
#include "ui/paint/RowBands.h"
#include "ui/text/TextLine.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A picture with detail everywhere (a gradient and stripes), so any pixel
// sampled from the wrong place or blended twice shows.
QImage picture() {
    QImage image(208, 208, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 208, 208);
    gradient.setColorAt(0, QColor(200, 40, 90, 230));
    gradient.setColorAt(1, QColor(20, 90, 200, 160));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(0, 0, 208, 208), 26, 26);
    // Thirteen stripes 16 apart span the 208 pixels; starting at 3.5 puts their edges in the
    // middle of a pixel.
    for (int i = 0; i < 13; ++i)
        painter.fillRect(QRectF(i * 16 + 3.5, 0, 5, 208), QColor::fromHsv(i * 27, 200, 230, 200));
    return image;
}

// A frame of 160 × 130 points at `dpr` on a grey ground, the painter as a
// view gets it: antialiased, smooth images, already moved by a fraction of a
// point and clipped to a rectangle of the frame.
QImage frame(double dpr, const std::function<void(QPainter&)>& paint) {
    QImage image(int(160 * dpr), int(130 * dpr), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    // The ground is translucent so that source-atop drawings, which depend on the alpha beneath
    // them, are tested on something other than full cover.
    image.fill(QColor(90, 90, 90, 200));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(3.3, 2.7);
    // The clip is set after the move, so its left edge stands at 4.3 points. Some drawings reach
    // past it: a band that replaced this clip instead of narrowing it would paint outside and
    // break the match.
    painter.setClipRect(QRectF(1, 4, 150, 118));
    paint(painter);
    return image;
}

// Drawings that Qt draws span by span, each as it is drawn whole and as it is
// drawn in bands; `area` holds everything the drawing touches.
struct Drawing {
    const char* name;
    // In the painter's coordinates before draw changes them, so it must allow for the drawing's
    // own transform. The scaled picture, for instance, runs from 60 - 1.06 × 52 = 4.88 to 115.12,
    // inside the 4 to 124 given.
    QRectF area;
    std::function<void(QPainter&)> draw;
};

std::vector<Drawing> drawings() {
    // Static, so the drawings can use it without capturing it and it outlives this call. The ring
    // is a local and is therefore captured by copy.
    static const QImage cover = picture();
    QPainterPath ring;
    ring.addEllipse(QRectF(8.25, 6.5, 120, 104.5));
    ring.addEllipse(QRectF(30, 28, 60, 50));
    return {
        {"a scaled picture, half opaque", QRectF(4, 4, 120, 120),
         [](QPainter& p) {
             p.setOpacity(0.55);
             p.translate(60, 60);
             p.scale(1.06, 1.06);
             p.translate(-60, -60);
             p.drawImage(QRectF(8, 8, 104, 104), cover);
         }},
        {"a picture turned in perspective", QRectF(-20, -20, 160, 160),
         [](QPainter& p) {
             // Combined with the current transform, not put in its place, or the frame's
             // fractional move would be lost. The near edge grows to 104 / 0.818, about 127 points
             // high, which is why the area is larger than the picture.
             p.setTransform(QTransform(0.45, 0, 0.0035, 0, 1, 0, 0, 0, 1) * QTransform::fromTranslate(60, 60), true);
             p.drawImage(QRectF(-52, -52, 104, 104), cover);
         }},
        {"an antialiased ring atop what is there", QRectF(8, 6, 121, 106),
         [ring](QPainter& p) {
             p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
             p.fillPath(ring, QColor(250, 250, 255, 180));
         }},
    };
}

}  // namespace

TEST(RowBands, BandedDrawingsMatchWholeOnesPixelForPixel) {
    for (const double dpr : {1.0, 2.0, 1.25})
        for (const Drawing& d : drawings())
            for (const int rows : {1, 7, RowBands::kRows}) {
                const QImage whole = frame(dpr, d.draw);
                int calls = 0;
                const QImage banded = frame(dpr, [&](QPainter& p) {
                    RowBands::paint(
                        p, d.area,
                        [&](int band) {
                            EXPECT_EQ(band, calls) << "bands come in order";
                            ++calls;
                            // A drawing changes opacity, transform or composition mode. Without
                            // save and restore these would pile up from band to band, and the
                            // second band would be drawn scaled twice or at 0.55 × 0.55 opacity.
                            p.save();
                            d.draw(p);
                            p.restore();
                        },
                        rows);
                });
                // With a single band the comparison below would prove nothing.
                EXPECT_GT(calls, 1) << d.name;
                EXPECT_TRUE(banded == whole) << d.name << " at " << dpr << "×, " << rows << " rows a band";
            }
}

TEST(RowBands, APictureLaidOnInBandsIsThePictureLaidOnWhole) {
    static const QImage cover = picture();
    // A fractional place and size, a target running off the frame's left and lower edges, and a
    // reduction to a quarter of the picture's 208 pixels.
    const QRectF targets[] = {QRectF(8.4, 6.25, 131.5, 117.3), QRectF(-20, 30, 208, 208), QRectF(40, 20, 52, 52)};
    for (const double dpr : {1.0, 2.0, 1.25})
        for (const QRectF& target : targets) {
            const auto draw = [&](bool banded) {
                return frame(dpr, [&](QPainter& p) {
                    // Below full opacity, a row laid on twice comes out denser and shows.
                    p.setOpacity(0.8);
                    if (banded)
                        RowBands::drawImage(p, target, cover);
                    else
                        p.drawImage(target, cover);
                });
            };
            EXPECT_TRUE(draw(true) == draw(false)) << dpr << "×, " << target.width() << " wide";
        }
}

TEST(RowBands, BandsCoverTheAreaOnceInWholeDeviceRows) {
    for (const double dpr : {1.0, 2.0, 1.5}) {
        QImage image(int(100 * dpr), int(80 * dpr), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.translate(0.3, 10.4);
        int calls = 0;
        // Each band paints its rows with a colour of alpha 1: a row painted
        // twice would show 2, a row missed 0.
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
        RowBands::paint(
            painter, QRectF(0, 0, 100, 50),
            [&](int) {
                ++calls;
                // Taller and wider than the whole image, so only the clip set for a band keeps the
                // paint to that band's rows.
                painter.fillRect(QRectF(-5, -20, 110, 100), QColor(0, 0, 0, 1));
            },
            9);
        // The painter must be finished before the pixels are read; it would otherwise live to the
        // end of the loop body.
        painter.end();
        // The area covers device rows from ⌊10.4·dpr⌋ through the row holding 60.4·dpr.
        const int first = int(10.4 * dpr);
        const int last = int(std::ceil(60.4 * dpr)) - 1;
        // Rows divided by 9, rounded up. At scale 1 rows 10 to 60 make 51, so five full bands and
        // a last one of 6 rows: 50 / 9 + 1 = 6.
        EXPECT_EQ(calls, (last - first) / 9 + 1) << dpr;
        for (int y = 0; y < image.height(); ++y) {
            const int expected = y >= first && y <= last ? 1 : 0;
            EXPECT_EQ(qAlpha(image.pixel(int(50 * dpr), y)), expected) << "row " << y << " at " << dpr << "×";
        }
    }
}

TEST(RowBands, NothingIsDrawnForAnAreaOffTheDevice) {
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    int calls = 0;
    // The image ends at row 40 and this area starts at 60; the next one lies on the image but is
    // empty. Neither may call back even once.
    RowBands::paint(painter, QRectF(10, 60, 20, 20), [&](int) { ++calls; });
    RowBands::paint(painter, QRectF(10, 10, 0, 0), [&](int) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST(TextLine, ALargeLineInBandsMatchesTheWholeLine) {
    for (const double dpr : {1.0, 2.0})
        for (const auto alignment : {Qt::AlignLeft, Qt::AlignHCenter}) {
            // The choice between the two functions below compiles only while both have the same
            // signature, and default arguments don't apply through it, so each parameter is
            // passed.
            const auto line = [&](bool large) {
                return frame(dpr, [&](QPainter& p) {
                    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
                    const QFont font = TextLine::font(p, 22, QFont::DemiBold);
                    // The rect is lower than the line: its glyphs reach past it.
                    const QRectF rect(6.5, 40.25, 120, 20);
                    (large ? TextLine::drawLarge : TextLine::draw)(p, rect, QStringLiteral("12:47 Qjy"), font,
                                                                   QColor(255, 255, 255, 220), alignment);
                });
            };
            const QImage whole = line(false);
            EXPECT_TRUE(line(true) == whole) << dpr << "× " << int(alignment);
        }
}
