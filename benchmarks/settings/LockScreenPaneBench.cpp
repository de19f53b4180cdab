#include "base/SettingsKeys.h"
#include "settings/SettingsState.h"
#include "settings/panes/LockScreenPane.h"
#include "settings/panes/LockStyleGrid.h"
#include "support/FixedTextMeasurer.h"
#include "support/TestSettings.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The Lock Screen pane made and painted the first time: its rows and the
// fifteen still miniatures of its grid, each drawn once.
void lockPaneFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<TestSettings>();
        FixedTextMeasurer fixed;
        auto services = std::make_unique<SettingsWindow::Services>(world->services());
        auto settings = std::make_unique<SettingsState>(services->state);
        state.ResumeTiming();

        LockScreenPane pane(services->view.lockScreen, *settings);
        pane.resize(672, 1400);
        benchmark::DoNotOptimize(pane.grab());

        state.PauseTiming();
        settings.reset();
        services.reset();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(lockPaneFirstPaint)->Unit(benchmark::kMillisecond);

// Another style chosen in the shown pane: the setting, the redraw of every
// control, and the two cells whose outline moves painted again.
void lockPaneChoice(benchmark::State& state) {
    TestSettings world;
    FixedTextMeasurer fixed;
    const SettingsWindow::Services services = world.services();
    SettingsState settings(services.state);
    LockScreenPane pane(services.view.lockScreen, settings);
    pane.resize(672, 1400);
    pane.show();
    QCoreApplication::processEvents();
    QObject::connect(&settings, &SettingsState::changed, &pane, [&pane] { pane.sync(); });
    int i = 0;
    for (auto _ : state) {
        pane.grid()->cells().at(i++ % 2 ? 3 : 4)->click();
        QCoreApplication::processEvents();
    }
    world.env.clock().runPending();
}
BENCHMARK(lockPaneChoice)->Unit(benchmark::kMillisecond);

}  // namespace
