#include "model/IslandModel.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "widgets/ClipboardController.h"
#include "widgets/MediaKeyTap.h"

#include <benchmark/benchmark.h>

namespace {

// One volume key through the tap, decoded and acted on against the simulated
// output; the level card goes nowhere. An active tap holds the key while this
// runs.
void keyHandled(benchmark::State& state) {
    TestHost env;
    env.host().accessibility().setTrusted(true);
    env.host().audioHardware().addDevice(
        AudioDevice{.id = 7, .transport = AudioTransport::BuiltIn, .volume = 0.5f, .muted = false});
    env.host().audioHardware().setDefaultOutputDevice(7);
    int cards = 0;
    MediaKeyTap tap(env.host().eventTaps(), env.host().accessibility(), [&cards](const LevelHUD&) { ++cards; });
    tap.start();
    SystemEvent up;
    up.type = EventTaps::kSystemDefined;
    up.subtype = MediaKeyTap::kAuxControlButtons;
    SystemEvent down = up;
    up.data1 = (0 << 16) | (0xA << 8);
    down.data1 = (1 << 16) | (0xA << 8);
    bool rising = true;
    for (auto _ : state) {
        // Up and down in turn, so the level stays away from its ends.
        benchmark::DoNotOptimize(tap.handle(rising ? up : down));
        rising = !rising;
    }
    benchmark::DoNotOptimize(cards);
}
BENCHMARK(keyHandled)->Unit(benchmark::kMicrosecond);

// Recording a new 20,000-character text against a full history of 20 long
// texts: trimming, the length check, the canonical comparison and the list.
void recordLongText(benchmark::State& state) {
    TestHost env;
    TestModel model{env};
    SimPasteboard& pasteboard = env.host().pasteboard();
    ClipboardController clipboard(model, pasteboard, env.clock(), env.defaults());
    for (int i = 0; i < ClipboardController::kLimit; ++i) {
        pasteboard.copy(QString(20'000, QChar(u'a' + i)));
        clipboard.read();
    }
    const QString texts[2] = {QStringLiteral("caf\u00e9 ").repeated(4'000),
                              QStringLiteral("na\u00efve").repeated(4'000)};
    int which = 0;
    for (auto _ : state) {
        pasteboard.copy(texts[which]);
        which = 1 - which;
        clipboard.read();
    }
    benchmark::DoNotOptimize(model.clips().size());
}
BENCHMARK(recordLongText)->Unit(benchmark::kMicrosecond);

}  // namespace
