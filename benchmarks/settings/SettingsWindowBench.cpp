#include "settings/SettingsWindow.h"
#include "support/FixedTextMeasurer.h"
#include "support/TestSettings.h"

#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The first opening of the window: the window, its state with the six
// preview directors and their models, the sidebar, the header with the
// General stage, the pane, and the first paint of it all.
void firstShow(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<TestSettings>();
        FixedTextMeasurer fixed;
        auto settings = std::make_unique<SettingsWindow>(world->services());
        state.ResumeTiming();

        settings->show();
        benchmark::DoNotOptimize(settings->window()->grab());

        state.PauseTiming();
        settings.reset();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(firstShow)->Unit(benchmark::kMillisecond);

// Opening the window again after it was closed: the state's refresh (its
// two background reads queued, not run), the window shown and brought
// forward, the pane synced and the stage's loop started again.
void secondShow(benchmark::State& state) {
    TestSettings world;
    FixedTextMeasurer fixed;
    SettingsWindow settings(world.services());
    settings.show();
    world.env.clock().runPending();
    for (auto _ : state) {
        state.PauseTiming();
        settings.window()->close();
        world.env.clock().runPending();
        state.ResumeTiming();

        settings.show();
    }
    world.env.clock().runPending();
}
BENCHMARK(secondShow)->Unit(benchmark::kMillisecond);

}  // namespace
