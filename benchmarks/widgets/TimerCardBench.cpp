#include "base/SettingsKeys.h"
#include "island/IslandSnapshots.h"
#include "island/IslandView.h"
#include "model/IslandModel.h"
#include "support/FixedTextMeasurer.h"
#include "support/TestCards.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "ui/FrameTime.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

const NotchGeometry kNotched{200, 38, true};

// The hovered island on the timer tab.
struct World {
    TestHost env;
    FixedTextMeasurer fixed;
    TestModel model{env, IslandModel::Role::preview};
    TestCards cards;
    double t0 = FrameTime::now(env.clock());

    World() {
        model.setSection(IslandSection::timer);
        model.setHoveredDisplay(1);
        model.setIsHovered(true);
    }
};

// Settled frames into one panel-sized image, as the panel paints them.
void paintFrames(benchmark::State& state, World& w) {
    IslandView view(w.model, kNotched, 1, w.cards);
    const double t = w.t0 + 2;
    view.sync(w.t0);
    QImage image(IslandSnapshots::kPanelSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        view.paint(painter, QSizeF(IslandSnapshots::kPanelSize), t);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The setter with all thirteen lengths as presets (two rows in the strip).
void setterFrame(benchmark::State& state) {
    World w;
    Settings::timerPresets.write(w.env.defaults(), QVariantList{1, 2, 3, 5, 10, 15, 20, 25, 30, 45, 60, 90, 120});
    paintFrames(state, w);
}
BENCHMARK(setterFrame)->Unit(benchmark::kMicrosecond);

// A countdown running: label, buttons and progress bar.
void runningCardFrame(benchmark::State& state) {
    World w;
    w.model.setTimer(IslandTimer{w.env.clock().now().addSecs(200), 300, std::nullopt, false});
    paintFrames(state, w);
}
BENCHMARK(runningCardFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
