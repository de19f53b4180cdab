#include "lyrics/views/ConstellationView.h"
#include "lyrics/views/KineticTypeView.h"
#include "lyrics/views/LyricsView.h"
#include "support/TestTracks.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// 40 untimed lines of twelve words, 3 s apart, as the views light them by
// length; drawn with the machine's fonts.
Lyrics twelveWordLines() {
    QList<LyricLine> lines;
    for (int i = 0; i < 40; ++i)
        lines.append(LyricLine{
            3.0 * i, QStringLiteral("twelve words of a line %1 that the singer holds on to tonight").arg(i), 0, {}});
    return Lyrics::make(lines, true, QStringLiteral("lrclib/get"));
}

// Frames painted over black into `target`, one per iteration.
template <typename Paint>
void paintFrames(benchmark::State& state, QImage& target, const Paint& paint) {
    for (auto _ : state) {
        target.fill(Qt::black);
        QPainter painter(&target);
        paint(painter);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}

// The card's lyrics mid-glide (0.2 s into line 20, its words partly lit),
// four rows, the farthest blurred, at 2× as on the island's screen.
void lyricsViewFrame(benchmark::State& state) {
    const Lyrics lyrics = twelveWordLines();
    QImage target(860, 220, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(2);
    const double position = 60.2;
    paintFrames(state, target, [&](QPainter& painter) {
        LyricsView::paintAt(painter, QRectF(0, 0, 430, 110), lyrics, LyricsStyle::island(), position, 800'000'000);
    });
}
BENCHMARK(lyricsViewFrame)->Unit(benchmark::kMillisecond);

// The lock screen's kinetic type gliding to the next line (17 rows, the sung
// one glowing and shadowed), 1512 × 982.
void kineticFrame(benchmark::State& state) {
    KineticTypeView view;
    view.lyrics = twelveWordLines();
    view.track = TestTracks::song();
    view.palette =
        ArtworkPalette{.colors = {QColor(200, 40, 90)}, .averageBrightness = 0.3, .contrast = {}, .dominantHue = 0};
    view.leading = 120;
    view.glow = state.range(0) != 0;
    QImage target(1512, 982, QImage::Format_ARGB32_Premultiplied);
    const double now = 62.75;
    paintFrames(state, target, [&](QPainter& painter) { view.paintAt(painter, QRectF(0, 0, 1512, 982), now); });
}
BENCHMARK(kineticFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A twelve-word constellation with every word lit and the newest arriving,
// 1512 × 982.
void constellationFrame(benchmark::State& state) {
    ConstellationView view;
    view.lyrics = twelveWordLines();
    view.track = TestTracks::song();
    view.spanLower = 0.45;
    view.spanUpper = 0.95;
    view.arrival = 0.9;
    QImage target(1512, 982, QImage::Format_ARGB32_Premultiplied);
    const double now = 62.8;
    paintFrames(state, target, [&](QPainter& painter) { view.paintAt(painter, QRectF(0, 0, 1512, 982), now); });
}
BENCHMARK(constellationFrame)->Unit(benchmark::kMillisecond);

}  // namespace
