#include "settings/onboarding/HelloView.h"
#include "support/TestHost.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// One frame of the first-run greeting, 560 × 600 points at 2×, in the middle
// of a change of words: the black ground, the icon, both words scaled and
// faded with their gradient, the welcome line and the button.
void greetingFrame(benchmark::State& state) {
    TestHost env;
    HelloView hello(env.clock(), [] {});
    hello.resize(560, 600);
    hello.show();
    env.clock().advance(1.6 + 0.3);
    QImage image(1120, 1200, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        QPainter painter(&image);
        hello.render(&painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(greetingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
