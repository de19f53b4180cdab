#include "lockscreen/wallpaper/WallpaperPicture.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace WallpaperPicture;

// A 640 × 640 cover with some detail, as a player hands one out.
QImage cover(QColor a, QColor b) {
    QImage image(640, 640, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 640, 640);
    gradient.setColorAt(0, a);
    gradient.setColorAt(1, b);
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(Qt::white, 6));
    for (int i = 0; i < 640; i += 40) painter.drawLine(i, 0, 640 - i, 640);
    return image;
}

// The 1512 × 982 screen at scale 2.
const QSize kScreen(3024, 1964);

// One cross-fade step's picture at 0.35 of the screen's pixels, from the two
// radius-21 blurs made before the cross-fade, composed and encoded as PNG.
void crossFadeStep(benchmark::State& state) {
    const QImage next = cover(QColor(200, 40, 90), QColor(40, 120, 220));
    const QImage old = cover(QColor(240, 180, 40), QColor(20, 20, 60));
    const QImage nextBlurred = *blur(next, kStepRadius), oldBlurred = *blur(old, kStepRadius);
    const QSize size(qRound(kScreen.width() * kStepScale), qRound(kScreen.height() * kStepScale));
    qint64 bytes = 0;
    for (auto _ : state) {
        const auto picture = compose({next, nextBlurred, old, oldBlurred, size, 6.0 / 13, kStepRadius, {}});
        const auto png = encode(*picture);
        bytes = png->size();
        benchmark::DoNotOptimize(png->constData());
    }
    state.counters["pngKiB"] = double(bytes) / 1024;
}
BENCHMARK(crossFadeStep)->Unit(benchmark::kMillisecond);

// The final picture at the screen's full pixels with its own radius-60 blur
// of the cover, composed (not encoded).
void finalPicture(benchmark::State& state) {
    const QImage next = cover(QColor(200, 40, 90), QColor(40, 120, 220));
    for (auto _ : state) {
        const auto picture = compose({next, {}, {}, {}, kScreen, 1, kFinalRadius, {}});
        benchmark::DoNotOptimize(picture->constBits());
    }
}
BENCHMARK(finalPicture)->Unit(benchmark::kMillisecond);

// The same picture encoded as PNG too: what a background task spends on it.
void finalPictureEncoded(benchmark::State& state) {
    const QImage next = cover(QColor(200, 40, 90), QColor(40, 120, 220));
    qint64 bytes = 0;
    for (auto _ : state) {
        const auto png = encode(*compose({next, {}, {}, {}, kScreen, 1, kFinalRadius, {}}));
        bytes = png->size();
        benchmark::DoNotOptimize(png->constData());
    }
    state.counters["pngKiB"] = double(bytes) / 1024;
}
BENCHMARK(finalPictureEncoded)->Unit(benchmark::kMillisecond);

}  // namespace
