#include "settings/onboarding/FullDiskAccessGuide.h"
#include "support/FixedTextMeasurer.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// One frame of the guide at the size the notifications page gives it
// (width × 200 points), into one image as the page's backing store is
// painted, at a moment of the loop in hundredths of a second: the pane
// alone (0), under the picker's shadowed window (330), under the question's
// (999).
void fullDiskAccessGuideFrame(benchmark::State& state) {
    FixedTextMeasurer fixed;
    const QSizeF size(double(state.range(0)), 200);
    const double t = double(state.range(1)) / 100;
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    const QIcon icon;
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        FullDiskAccessGuide::paint(painter, size, t, icon);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(fullDiskAccessGuideFrame)
    ->ArgsProduct({{560, 400}, {0, 330, 999}})
    ->ArgNames({"width", "t100"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
