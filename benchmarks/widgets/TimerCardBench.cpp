#include "SettledFrames.h"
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

void paintFrames(benchmark::State& state, World& w) { paintSettledFrames(state, w.model, kNotched, w.cards, w.t0); }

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
