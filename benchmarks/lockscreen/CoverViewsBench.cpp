#include "app/joins/LockScreenArtworkView.h"
#include "lockscreen/VinylPainter.h"
#include "lockscreen/VinylRecord.h"
#include "lockscreen/VisualizerPainter.h"
#include "lockscreen/VisualizerRing.h"
#include "support/CoverFixture.h"
#include "ui/FrameTime.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// The vinyl and visualizer styles on a 1512 × 982 screen: the cover's side
// is 0.42 of the height, the group centred.
constexpr double kSide = 0.42 * 982;
const QPointF kCentre(756, 491);
constexpr double kT0 = 800'000'000;

// The program's cover view over a 600 × 600 cover read into the cache.
struct Covers : CoverFixture {
    LockScreenArtworkView view{covers, flip, env.clock()};
};

VinylRecord playingRecord(const QUrl& url) {
    VinylRecord record;
    record.url = url;
    record.side = kSide;
    NowPlaying track;
    track.isPlaying = true;
    track.position = 30;
    track.duration = 214;
    track.anchoredAt = FrameTime::toDateTime(kT0);
    record.track = track;
    return record;
}

// One frame of a playing record, its still layers kept from the first: the
// glow, disc, label and arm placed, the disc turned a 60th of a second on.
void vinylFrame(benchmark::State& state) {
    Covers c;
    const VinylRecord record = playingRecord(c.url);
    QImage target(1512, 982, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::black);
    VinylPainter vinyl;
    double t = kT0;
    for (auto _ : state) {
        QPainter painter(&target);
        vinyl.paint(painter, record, kCentre, t, 0.5, c.view);
        painter.end();
        t += 1.0 / 60;
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(vinylFrame)->Unit(benchmark::kMillisecond);

// The still layers made again (the first frame at a new size), with that frame.
void vinylLayers(benchmark::State& state) {
    Covers c;
    const VinylRecord record = playingRecord(c.url);
    QImage target(1512, 982, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::black);
    VinylPainter vinyl;
    for (auto _ : state) {
        vinyl.forget();
        QPainter painter(&target);
        vinyl.paint(painter, record, kCentre, kT0, 0.5, c.view);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(vinylLayers)->Unit(benchmark::kMillisecond);

// One frame of 64 dancing bars with their glow.
void visualizerFrame(benchmark::State& state) {
    VisualizerRing ring;
    ring.side = kSide;
    ring.colour = QColor(149, 25, 119);
    ring.playing = true;
    ring.count = 64;
    QImage target(1512, 982, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::black);
    double t = kT0;
    for (auto _ : state) {
        QPainter painter(&target);
        VisualizerPainter::paint(painter, ring, kCentre, t, 0.5);
        painter.end();
        t += 1.0 / 60;
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(visualizerFrame)->Unit(benchmark::kMillisecond);

}  // namespace
