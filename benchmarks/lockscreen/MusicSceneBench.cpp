#include "lockscreen/LockScreenStyle.h"
#include "lockscreen/MusicBeat.h"
#include "lockscreen/scenes/MusicScene.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// One IO cycle of the tap: 1,024 stereo frames of a bass tone under a
// louder one, reduced to the next levels.
void measureBuffer(benchmark::State& state) {
    std::vector<float> samples(2 * 1024);
    for (std::size_t i = 0; i < samples.size(); i += 2)
        samples[i] = samples[i + 1] = float(0.4 * std::sin(0.01 * double(i)) + 0.1 * std::sin(0.3 * double(i)));
    const std::vector<MusicBeat::Buffer> buffers{std::as_bytes(std::span(samples))};
    MusicBeat::Levels levels;
    double now = 0;
    for (auto _ : state) {
        levels = MusicBeat::measure(levels, buffers, now);
        now += 1024.0 / 48000;
        benchmark::DoNotOptimize(levels);
    }
}
BENCHMARK(measureBuffer)->Unit(benchmark::kMicrosecond);

// One frame of a painted scene over a 1512 × 982 screen, the cover (side
// 380) where the backdrop puts it, three colours and a beat: the shapes
// built and painted, as every frame does. Aurora blurs the whole canvas.
void sceneFrame(benchmark::State& state) {
    const auto style = LockScreenStyle(state.range(0));
    const MusicScene::Layout layout{QSizeF(1512, 982), QPointF(756, 430), 380};
    const QList<QColor> colours{QColor(149, 25, 119), QColor(95, 25, 115), QColor(51, 22, 115)};
    QImage target(1512, 982, QImage::Format_ARGB32_Premultiplied);
    // What the backdrop keeps from frame to frame: synthwave's grid.
    MusicScene::Kept kept;
    double t = 1234.5;
    for (auto _ : state) {
        QPainter painter(&target);
        MusicScene::paint(painter, style, layout, t, MusicBeat::madeUpBeat(t), colours, &kept);
        painter.end();
        t += 1.0 / 30;
        benchmark::DoNotOptimize(target.constBits());
    }
    state.SetLabel(enumText(style).toStdString());
    state.counters["stillsMade"] = kept.made;
}
BENCHMARK(sceneFrame)
    ->Arg(int(LockScreenStyle::waves))
    ->Arg(int(LockScreenStyle::contours))
    ->Arg(int(LockScreenStyle::orbit))
    ->Arg(int(LockScreenStyle::synthwave))
    ->Arg(int(LockScreenStyle::aurora))
    ->Unit(benchmark::kMillisecond);

}  // namespace
