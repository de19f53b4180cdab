#include "lockscreen/backdrop/EdgeGlowView.h"
#include "lockscreen/backdrop/GlowLayout.h"
#include "lockscreen/backdrop/GlowPainter.h"
#include "support/TestScreens.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// The notched built-in screen joined to a studio display on its right.
GlowLayout notchedJoined() {
    const ScreenInfo builtIn = TestScreens::notchedBuiltIn(32);
    return GlowLayout(builtIn, {builtIn, TestScreens::studio()}, true);
}

ArtworkPalette threeColours() {
    ArtworkPalette palette;
    palette.colors = {QColor(200, 40, 90), QColor(40, 120, 220), QColor(240, 180, 40)};
    return palette;
}

// One frame of the glow over a 1512 × 982 picture, the strokes kept from the
// first: only the gradient turns (1/30 s of turn per frame).
void glowFrame(benchmark::State& state) {
    const GlowLayout layout = notchedJoined();
    const QList<QColor> colours = EdgeGlowView::colors(threeColours());
    QImage target(1512, 982, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::black);
    GlowPainter glow;
    double t = 800'000'000;
    glow.frame(layout, target.size(), colours, 0);
    for (auto _ : state) {
        QPainter painter(&target);
        glow.paint(painter, QRectF(0, 0, 1512, 982), layout, colours, EdgeGlowView::angle(t));
        painter.end();
        t += 1.0 / 30;
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(glowFrame)->Unit(benchmark::kMillisecond);

// The strokes made again at 1512 × 982 (a change of displays or of size),
// with the frame drawn from them.
void glowMasks(benchmark::State& state) {
    const GlowLayout layout = notchedJoined();
    const QList<QColor> colours = EdgeGlowView::colors(threeColours());
    GlowPainter glow;
    for (auto _ : state) {
        glow.forget();
        benchmark::DoNotOptimize(glow.frame(layout, QSize(1512, 982), colours, 0).constBits());
    }
}
BENCHMARK(glowMasks)->Unit(benchmark::kMillisecond);

}  // namespace
