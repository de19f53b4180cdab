#include "SettledFrames.h"
#include "model/IslandModel.h"
#include "platform/sim/machine/SimPowerSources.h"
#include "support/FixedTextMeasurer.h"
#include "support/TestCards.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "ui/FrameTime.h"
#include "widgets/batteries/BandBattery.h"
#include "widgets/batteries/MacBattery.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

const NotchGeometry kNotched{200, 38, true};

// The band's label for the Mac's battery, as the band draws it after each
// change the model publishes (many a second while lyrics play): a published
// change, the label's width and its paint into the band's right side.
void bandLabelFrame(benchmark::State& state) {
    TestHost env;
    FixedTextMeasurer fixed;
    TestModel model{env, IslandModel::Role::preview};
    env.host().powerSources().setSources({{{"Type", "InternalBattery"},
                                           {"Current Capacity", 80},
                                           {"Max Capacity", 100},
                                           {"Is Charging", false},
                                           {"Power Source State", "Battery Power"}}});
    MacBattery mac(env.host().powerSources(), env.clock());
    const int reads = env.host().powerSources().reads();
    QImage image(260, 38, QImage::Format_ARGB32_Premultiplied);
    double shake = 0;
    for (auto _ : state) {
        model.setShakes(++shake);
        image.fill(Qt::black);
        QPainter painter(&image);
        const BandBattery band(model, mac);
        const double width = band.width();
        band.paint(painter, QRectF(260 - 14 - 22 - 8 - width, 0, width, 38));
        benchmark::DoNotOptimize(image.constBits());
    }
    const int extra = env.host().powerSources().reads() - reads;
    state.counters["powerSourceReads"] = extra;
    if (extra != 0) state.SkipWithError("the band read the power sources");
}
BENCHMARK(bandLabelFrame)->Unit(benchmark::kMicrosecond);

// One settled frame of the headphones' battery card with three pips.
void batteryCardFrame(benchmark::State& state) {
    TestHost env;
    FixedTextMeasurer fixed;
    TestModel model{env, IslandModel::Role::preview};
    TestCards cards;
    const double t0 = FrameTime::now(env.clock());
    model.setBattery(BatteryReading{"Sam's AirPods Pro", 100, 95, 47});
    model.setShowsBattery(true);
    paintSettledFrames(state, model, kNotched, cards, t0);
}
BENCHMARK(batteryCardFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
