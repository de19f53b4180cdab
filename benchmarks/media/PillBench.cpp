/*
 * Measures painting a whole pill frame and, separately, getting the width of a title. The pill
 * benchmark builds its track, cover and view once, then repaints them into one reused image while
 * its time value moves on.
 */
#include "media/artwork/Artwork.h"
#include "media/artwork/ArtworkImages.h"
#include "media/views/MediaPill.h"
#include "model/media/CoverFlip.h"
#include "support/FixedTextMeasurer.h"
#include "support/TestHost.h"
#include "ui/text/Marquee.h"
#include "ui/text/TextMeasurer.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// One frame of a playing pill at 2× (cover placeholder, bars, and without a
// notch the gliding title over the artist), each layout: state.range(0) is 1
// beside a notch.
void pillFrame(benchmark::State& state) {
    const bool notched = state.range(0) == 1;
    TestHost env;
    FixedTextMeasurer measurer;
    ArtworkImages covers{env.clock()};
    CoverFlip flip{env.clock(), env.defaults()};
    NowPlaying track;
    track.title = QStringLiteral("Evening Drive Through the Long Coastal Highway (Extended Night Mix)");
    track.artist = QStringLiteral("The Harbour Lights");
    track.isPlaying = true;
    const NotchGeometry notch{200, 38, notched};
    const QSizeF size = notched ? QSizeF(304, 38) : QSizeF(519, 32);
    Artwork cover(std::nullopt, notched ? 24 : 26, 6, true, covers, flip, env.clock());
    const MediaPill pill(track, notch, cover);
    // Sizes are in points and doubled for the pixels: 304 × 38 becomes 608 × 76 beside a notch,
    // 519 × 32 becomes 1038 × 64 without one.
    QImage image((size * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    double t = 800000000;
    for (auto _ : state) {
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        pill.paint(painter, QRectF(QPointF(0, 0), size), t);
        painter.end();
        // Stepping by a sixtieth of a second gives each iteration a new moment, as on a 60 Hz
        // display, instead of one frame painted repeatedly.
        t += 1.0 / 60;
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(pillFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A width the table already holds.
void marqueeWidth(benchmark::State& state) {
    const QFont font = TextMeasurer::systemFont(11, QFont::DemiBold);
    const QString text = QStringLiteral("Evening Drive Through the Long Coastal Highway");
    // This untimed call puts the width in the table, so the loop measures the lookup and not the
    // first measuring.
    Marquee::width(text, font);
    for (auto _ : state) benchmark::DoNotOptimize(Marquee::width(text, font));
}
BENCHMARK(marqueeWidth)->Unit(benchmark::kNanosecond);

}  // namespace
