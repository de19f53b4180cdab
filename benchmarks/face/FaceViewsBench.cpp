#include "face/views/FaceIDDial.h"
#include "face/views/MirrorView.h"
#include "support/FixedTextMeasurer.h"
#include "support/TestHost.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// A 640×480 camera picture with some texture, as the scan controller
// publishes it (ARGB32, unmirrored).
QImage cameraPicture() {
    QImage picture(640, 480, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) line[x] = qRgb(x ^ y, (x + 2 * y) & 255, (3 * x + y) & 255);
    }
    return picture;
}

// A picture of `size` points at two device pixels a point, as on a Retina display.
QImage retina(QSizeF size) {
    QImage image((size * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    return image;
}

// One frame of the enrolment's dial (104 points, 44 ticks, half filled, the
// shimmer running) over a 640×480 camera picture, as the dial's column
// repaints 60 times a second: with the picture of the frame before (/0, five
// frames in six, the camera's pictures coming at 10 a second) or a new one (/1).
void dialFrame(benchmark::State& state) {
    TestHost env;
    const QImage pictures[] = {cameraPicture(), cameraPicture()};
    QImage image = retina(QSizeF(104, 104));
    double t = 800'000'000;
    std::size_t n = 0;
    for (auto _ : state) {
        if (state.range(0) == 1) ++n;
        const FaceIDDial dial(0.5, pictures[n % 2]);
        image.fill(Qt::black);
        QPainter painter(&image);
        dial.paint(painter, QSizeF(104, 104), t);
        t += 1.0 / 60;
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(dialFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One frame of the mirror tab with a new 640×480 camera picture (it redraws
// only when one comes): the 148-point circle filled with it mirrored, and
// the outline.
void mirrorFrame(benchmark::State& state) {
    TestHost env;
    FixedTextMeasurer fixed;
    const std::optional<QImage> pictures[] = {cameraPicture(), cameraPicture()};
    const QRectF slot(0, 0, 220, 148);
    QImage image = retina(slot.size());
    std::size_t n = 0;
    for (auto _ : state) {
        image.fill(Qt::black);
        QPainter painter(&image);
        MirrorView::paint(painter, slot, pictures[++n % 2], true, nullptr);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(mirrorFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
