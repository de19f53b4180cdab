#include "lockscreen/scenes/LavaView.h"
#include "lockscreen/scenes/WarpLyricsView.h"
#include "support/TestTracks.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

ArtworkPalette threeColours() {
    ArtworkPalette palette;
    palette.colors = {QColor(200, 40, 90), QColor(40, 120, 220), QColor(240, 180, 40)};
    return palette;
}

// A lava frame of a playing track over a 1512 × 982 screen with the
// backdrop's radius-90 blur, 1/30 s after the last.
void lavaFrame(benchmark::State& state) {
    LavaView lava;
    lava.palette = threeColours();
    lava.playing = true;
    lava.blur = 90;
    QImage target(1512, 982, QImage::Format_ARGB32_Premultiplied);
    double t = 800'000'000;
    for (auto _ : state) {
        target.fill(Qt::transparent);
        QPainter painter(&target);
        lava.paint(painter, QRectF(0, 0, 1512, 982), nullptr, t);
        painter.end();
        t += LavaView::kFrameInterval;
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(lavaFrame)->Unit(benchmark::kMillisecond);

// 200 lines of eight timed words a quarter second apart: at every moment
// twelve words fly (their starts within the 3 s window), three or four of
// them blurred; drawn with the machine's fonts.
Lyrics quarterSecondWords() {
    static const QStringList kWords{"city", "lights", "falling", "into", "the",   "night",
                                    "we",   "keep",   "driving", "home", "again", "slowly"};
    QList<LyricLine> lines;
    for (int i = 0; i < 200; ++i) {
        LyricLine line{2.0 * i, {}, 0, {}};
        for (int j = 0; j < 8; ++j) {
            const QString word = kWords[(8 * i + j) % kWords.size()];
            line.words.append(TimedWord{word, 2.0 * i + 0.25 * j, 2.0 * i + 0.25 * (j + 1)});
            line.text += (j ? QStringLiteral(" ") : QString()) + word;
        }
        lines.append(line);
    }
    return Lyrics::make(lines, true, QStringLiteral("lrclib/get+words"));
}

// Warp frames at 60 a second, one per iteration, through the view's kept
// word pictures, over a 1512 × 982 screen: twelve flights, four of them
// blurred, at the frame the clock starts from.
void warpFrame(benchmark::State& state) {
    WarpLyricsView warp;
    warp.lyrics = quarterSecondWords();
    warp.track = TestTracks::song();
    warp.palette = threeColours();
    warp.spanLower = 0.45;
    warp.spanUpper = 0.97;
    WarpLyricsView::WordCache cache;
    QImage target(1512, 982, QImage::Format_ARGB32_Premultiplied);
    const double start = 100.1;  // the word at 100 s is 0.1 s past its start
    double now = start;
    int frames = 0;
    double flights = 0, blurred = 0;
    for (auto _ : state) {
        target.fill(Qt::black);
        QPainter painter(&target);
        warp.paintAt(painter, QRectF(0, 0, 1512, 982), now, cache);
        painter.end();
        for (const auto& flight : warp.flights(now, 1512, 982)) {
            ++flights;
            if (flight.blur > 0) ++blurred;
        }
        ++frames;
        now += 1.0 / 60;
        if (now > 380) now = start;
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["flights"] = flights / std::max(1, frames);
    state.counters["blurred"] = blurred / std::max(1, frames);
    state.counters["madePerFrame"] = double(cache.made()) / std::max(1, frames);
}
BENCHMARK(warpFrame)->Unit(benchmark::kMillisecond);

}  // namespace
