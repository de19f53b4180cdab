#include "media/artwork/ArtworkImages.h"
#include "media/artwork/CoverPalette.h"
#include "media/views/PaletteBackdrop.h"
#include "support/TestHost.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// A 600 × 600 cover with several hues in it, as the usual JPEG.
QImage cover(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, side, side);
    gradient.setColorAt(0, QColor(200, 40, 90));
    gradient.setColorAt(1, QColor(20, 90, 200));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 24; ++i)
        painter.fillRect(i * side / 24, (i * 37) % side, side / 30, side / 2, QColor::fromHsv(i * 15, 180, 220));
    return image;
}

// The palette of a cover file as the controller gets it: through the
// program's image cache (a new one each time, which holds nothing), the file
// read and decoded for the views and its 32-pixel sample made, on the cache's
// pool, then sampled; the caller waiting.
void coverFilePalette(benchmark::State& state) {
    TestHost env;
    const QString path = env.home() + "/cover.jpg";
    cover(600).save(path, "JPEG", 90);
    const QUrl url = QUrl::fromLocalFile(path);
    for (auto _ : state) {
        ArtworkImages covers(env.clock());
        std::optional<std::optional<ArtworkPalette>> palette;
        CoverPalette::extract(covers, url, [&](std::optional<ArtworkPalette> p) { palette = p; });
        while (!palette) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
            env.clock().runPending();
        }
        benchmark::DoNotOptimize(palette);
    }
}
BENCHMARK(coverFilePalette)->Unit(benchmark::kMillisecond);

void paletteOf32(benchmark::State& state) {
    const QImage thumbnail = cover(32);
    for (auto _ : state) benchmark::DoNotOptimize(ArtworkPalette::palette(thumbnail));
}
BENCHMARK(paletteOf32)->Unit(benchmark::kMicrosecond);

// One frame of the glow behind the expanded card with lyrics (670 × 182
// points beside a 200-point notch) on a high-density display, three colours.
void backdropFrame(benchmark::State& state) {
    ArtworkPalette palette;
    palette.colors = {QColor(200, 40, 90), QColor(20, 90, 200), QColor(220, 180, 40)};
    const PaletteBackdrop backdrop(palette);
    QImage target(1340, 364, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(2);
    double t = 800'000'000;
    for (auto _ : state) {
        target.fill(Qt::black);
        QPainter painter(&target);
        backdrop.paint(painter, QRectF(0, 0, 670, 182), t);
        painter.end();
        t += 0.05;
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(backdropFrame)->Unit(benchmark::kMillisecond);

}  // namespace
