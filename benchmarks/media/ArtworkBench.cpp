/*
 * Measures two costs of showing a cover: decoding a JPEG on a pool thread, and painting a view
 * part-way through a change of covers. The paint benchmark first writes the generated JPEG to two
 * files, loads both and begins the flip, so its timed loop only clears and repaints one reused
 * image.
 */
#include "media/artwork/Artwork.h"
#include "media/artwork/ArtworkImages.h"
#include "media/artwork/CoverDecoder.h"
#include "model/media/CoverFlip.h"
#include "support/TestHost.h"
#include "ui/FrameTime.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QThreadPool>

#include <benchmark/benchmark.h>

namespace {

// A 1,000 × 1,000 cover with detail in it, as a JPEG of the usual quality.
QByteArray jpegCover() {
    QImage image(1000, 1000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1000, 1000);
    gradient.setColorAt(0, QColor(200, 40, 90));
    gradient.setColorAt(1, QColor(20, 90, 200));
    painter.fillRect(image.rect(), gradient);
    // Each bar starts 37 pixels lower than the last and wraps at 1000: bar 28 would start at 1036
    // and starts at 36. Hues end at 351, within the 359 that fromHsv allows.
    for (int i = 0; i < 40; ++i) painter.fillRect(i * 25, (i * 37) % 1000, 20, 300, QColor::fromHsv(i * 9, 180, 220));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// Decoding as the cache does it: on a pool thread, the caller waiting.
void decodeCover(benchmark::State& state) {
    const QByteArray bytes = jpegCover();
    QThreadPool pool;
    for (auto _ : state) {
        QImage image;
        // The task writes to image through a reference, so waitForDone() has to return before the
        // image is read or goes out of scope.
        pool.start([&] { image = CoverDecoder::decode(bytes); });
        pool.waitForDone();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(decodeCover)->Unit(benchmark::kMillisecond);

// One frame of a 104-point cover turning over, half-way between two covers,
// on a high-density display.
void flipFrame(benchmark::State& state) {
    TestHost env;
    ArtworkImages covers(env.clock());
    CoverFlip flip(env.clock(), env.defaults());
    QList<QUrl> urls;
    QDir().mkpath(env.home() + "/covers");
    for (const char* name : {"old", "new"}) {
        const QString path = env.home() + "/covers/" + name + ".jpg";
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(jpegCover());
        file.close();
        urls.append(QUrl::fromLocalFile(path));
        // The load finishes later, through the event loop, so events are processed until the URL
        // is no longer in flight.
        covers.load(urls.back());
        while (covers.inFlight().contains(urls.back())) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    Artwork view(urls[1], 104, 13, true, covers, flip, env.clock());
    flip.setStyle(CoverStyle(state.range(0)));
    flip.begin(urls[0]);
    // begin() has to come first, as startedAt() is dereferenced here. The time stays fixed, so
    // every iteration paints the same moment of the change.
    const double t = FrameTime::of(*flip.startedAt()) + 0.18;  // the old face, turned far
    QImage image(208, 208, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        view.paint(painter, {0, 0}, t);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(flipFrame)
    ->Arg(int(CoverStyle::flip))
    ->Arg(int(CoverStyle::crossfade))
    ->Arg(int(CoverStyle::slide))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
