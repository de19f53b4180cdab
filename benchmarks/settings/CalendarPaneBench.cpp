#include "settings/SettingsState.h"
#include "settings/panes/CalendarPane.h"
#include "settings/panes/PresetCircle.h"
#include "support/FixedTextMeasurer.h"
#include "support/TestSettings.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// What the Calendar & Timer pane does at each announcement of the state
// while it is on screen: every control read again (the presets, the sound,
// the switches, the access note), then the thirteen circles painted.
void calendarPaneSync(benchmark::State& state) {
    TestSettings world;
    FixedTextMeasurer fixed;
    const SettingsWindow::Services services = world.services();
    SettingsState settings(services.state);
    CalendarPane pane(services.view.calendar, settings);
    pane.resize(672, 600);
    const QList<PresetCircle*> circles = pane.findChildren<PresetCircle*>();
    QImage image(PresetCircle::kSide, PresetCircle::kSide, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        pane.sync();
        for (PresetCircle* circle : circles) {
            image.fill(Qt::transparent);
            QPainter painter(&image);
            circle->render(&painter);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    world.env.clock().runPending();
}
BENCHMARK(calendarPaneSync)->Unit(benchmark::kMicrosecond);

}  // namespace
