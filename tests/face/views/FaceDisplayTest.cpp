/*
 * Checks the check mark, the scan ring and the display's redraw decision at fixed times, so no
 * test waits on a real clock. Timing functions are compared with numbers directly. Drawings go
 * into a 58 × 58 image on black, where small windows of pixels are searched for the accent colour.
 * The last test ties in with the first: a recognized phase stops animating once the mark is
 * complete.
 */
#include "face/views/Checkmark.h"
#include "face/views/FaceDisplay.h"
#include "face/views/ScanRing.h"
#include "support/ImageChecks.h"
#include "ui/FrameTime.h"
#include "ui/Palette.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace ImageChecks;

namespace {

// The mark drawn in a 58 × 58 frame on black, `elapsed` seconds after its start.
QImage mark(double elapsed) {
    QImage image(58, 58, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    Checkmark{1000}.paint(p, QRectF(0, 0, 58, 58), 1000 + elapsed);
    return image;
}

// Whether the stroke covers a point of the mark (within a pixel).
bool inked(const QImage& image, QPointF point) {
    // The points are fractional, so a 3 × 3 window round the truncated position is searched:
    // (14.6, 29.72) looks at columns 13 to 15 and rows 28 to 30.
    return count(
               image, [](const QColor& c) { return near(c, Palette::accent(), 12); },
               QRect(int(point.x()) - 1, int(point.y()) - 1, 3, 3)) > 0;
}

}  // namespace

TEST(Checkmark, DrawnFractionOverTime) {
    // Nothing shows until 0.15 s and the whole stroke from 0.55 s. Halfway between, at 0.35 s,
    // three quarters are drawn, as 1 − (1 − 0.5)² gives.
    const std::pair<double, double> rows[] = {{-1, 0}, {0, 0}, {0.15, 0}, {0.35, 0.75}, {0.55, 1}, {0.6, 1}, {100, 1}};
    for (const auto& [elapsed, fraction] : rows) EXPECT_NEAR(Checkmark::fraction(elapsed), fraction, 1e-9) << elapsed;
    // Fast at first, slowing to the end.
    EXPECT_GT(Checkmark::fraction(0.25) - Checkmark::fraction(0.15),
              Checkmark::fraction(0.55) - Checkmark::fraction(0.45));
}

TEST(Checkmark, OutlineAndItsTrimmedStroke) {
    // A frame that isn't square tells the axes apart: (10, 26) is 10 % of the width 100 and 52 %
    // of the height 50.
    const QPainterPath path = CheckShape::path(QRectF(0, 0, 100, 50));
    ASSERT_EQ(path.elementCount(), 3);
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(10, 26));
    EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(40, 40));
    EXPECT_EQ(QPointF(path.elementAt(2)), QPointF(92, 10));

    // The mark's frame is 36 × 36 centred in 58: start, corner and end.
    const QPointF start(11 + 3.6, 11 + 18.72), corner(11 + 14.4, 11 + 28.8), end(47 - 2.88, 11 + 7.2);
    EXPECT_EQ(count(mark(0.1), [](const QColor& c) { return c != Qt::black; }), 0) << "nothing before 0.15 s";
    // The corner lies about a third of the way along the stroke (14.8 of 43.4 points), so by 0.3 s
    // the line has passed it without reaching the end.
    const QImage partial = mark(0.3);
    EXPECT_TRUE(inked(partial, start));
    EXPECT_TRUE(inked(partial, corner));
    EXPECT_FALSE(inked(partial, end));
    for (double elapsed : {0.55, 5.0}) {
        const QImage complete = mark(elapsed);
        EXPECT_TRUE(inked(complete, start)) << elapsed;
        EXPECT_TRUE(inked(complete, end)) << elapsed;
        EXPECT_EQ(complete, mark(5.0));
    }
}

TEST(ScanRing, TurnsOnceASecondAndSways) {
    EXPECT_DOUBLE_EQ(ScanRing::rotation(100.0), 0);
    EXPECT_DOUBLE_EQ(ScanRing::rotation(100.25), 90);
    EXPECT_NEAR(ScanRing::sway(0), 0, 1e-12);
    // The extremes at 0.3 and 0.9 s fit a sine with a period of 1.2 s and an amplitude of 2.5.
    EXPECT_NEAR(ScanRing::sway(0.3), 2.5, 1e-12);
    EXPECT_NEAR(ScanRing::sway(0.9), -2.5, 1e-12);

    // The accent quarter starts at 3 o'clock and runs clockwise (down the right side).
    QImage image(58, 58, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    // A whole second gives rotation 0, so the quarter is found at its unrotated place.
    ScanRing::paint(p, QRectF(0, 0, 58, 58), 100.0);
    p.end();
    const auto accentNear = [&](int x, int y) {
        const auto accent = [](const QColor& c) { return near(c, Palette::accent(), 20); };
        return count(image, accent, QRect(x - 2, y - 2, 5, 5)) > 0;
    };
    // Image y grows downwards: (49, 49) is 20 right of and 20 below the centre (29, 29), the
    // middle of the first clockwise quarter.
    EXPECT_TRUE(accentNear(49, 49)) << "lower right";
    EXPECT_FALSE(accentNear(49, 9)) << "upper right";
    EXPECT_FALSE(accentNear(9, 49)) << "lower left";
}

// The island draws whole frames while the ring spins, the symbol pulses or
// the check mark is still drawing itself.
TEST(FaceDisplay, AnimatesWhileTheRingSpinsTheSymbolPulsesOrTheMarkDraws) {
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'800'000'000);
    const double t0 = FrameTime::of(start);
    // `after` counts seconds from the start of the phase. The two recognized rows lie either side
    // of 0.55 s, when the mark is complete.
    const struct {
        IslandPhase phase;
        double after;
        bool animates;
    } rows[] = {
        {IslandPhase::scanning("Scanning", {}), 60, true},
        {IslandPhase::touchID("Touch ID"), 60, true},
        {IslandPhase::recognized("Welcome"), 0.5, true},
        {IslandPhase::recognized("Welcome"), 0.6, false},
        {IslandPhase::failed("No", "Try again"), 0, false},
        {IslandPhase::enrolling(0.4, "Turn"), 0, false},
        {IslandPhase::idle(), 0, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(FaceDisplay::animates(row.phase, start, t0 + row.after), row.animates)
            << row.phase.caption.toStdString() << " after " << row.after;
}
