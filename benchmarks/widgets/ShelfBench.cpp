#include "SettledFrames.h"
#include "island/IslandSnapshots.h"
#include "island/IslandView.h"
#include "model/IslandModel.h"
#include "platform/desktop/RealClock.h"
#include "platform/desktop/files/ImageReaderThumbnails.h"
#include "support/FixedTextMeasurer.h"
#include "support/TestCards.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "ui/FrameTime.h"
#include "widgets/shelf/Thumbnails.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <future>

namespace {

const NotchGeometry kNotched{200, 38, true};

QImage picture(QSize pixels) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(40, 120, 200));
    return image;
}

// A frame of the shelf card with four chips (their previews stored) and "+2".
void shelfFrame(benchmark::State& state) {
    TestHost env;
    FixedTextMeasurer fixed;
    TestModel model{env};
    TestCards cards;
    QList<QUrl> files;
    for (int i = 0; i < 6; ++i) {
        QFile file(env.home() + QStringLiteral("/file-%1.png").arg(i));
        file.open(QIODevice::WriteOnly);
        files.append(QUrl::fromLocalFile(file.fileName()));
    }
    model.add(files);
    model.setSection(IslandSection::files);
    model.setHoveredDisplay(1);
    model.setIsHovered(true);
    const double t0 = FrameTime::now(env.clock());
    {
        // One frame asks for the four previews; they arrive before the measured frames.
        IslandView view(model, kNotched, 1, cards);
        view.sync(t0);
        IslandSnapshots::render(view, t0 + 2, IslandSnapshots::kPanelSize);
        auto& generator = env.host().thumbnailGenerator();
        for (const auto& request : QList(generator.requests()))
            generator.release(request.file, picture(request.pixels));
        env.clock().runPending();
    }
    paintSettledFrames(state, model, kNotched, cards, t0);
}
BENCHMARK(shelfFrame)->Unit(benchmark::kMicrosecond);

// A drop of 1,000 files onto a full shelf (its 500 newest): half of them
// already on it, half new files on disk, so the dedupe looks at every one
// and the shelf keeps its newest 500. Each round starts from the same shelf.
void dropThousandOntoFullShelf(benchmark::State& state) {
    TestHost env;
    TestModel model{env};
    QList<ShelfItem> shelf;
    QList<QUrl> drop;
    for (int i = 0; i < 1000; ++i) {
        QFile file(env.home() + QStringLiteral("/drop-%1.txt").arg(i));
        file.open(QIODevice::WriteOnly);
        const QUrl url = QUrl::fromLocalFile(file.fileName());
        if (i < IslandModel::kShelfLimit) shelf.append(ShelfItem{QUuid::createUuid(), url});
        drop.append(url);
    }
    std::reverse(drop.begin(), drop.end());  // the new files first, as a drop of the newest would
    for (auto _ : state) {
        state.PauseTiming();
        model.setShelf(shelf);
        state.ResumeTiming();
        model.add(drop);
    }
    if (model.shelf().size() != IslandModel::kShelfLimit) state.SkipWithError("the shelf is not full");
}
BENCHMARK(dropThousandOntoFullShelf)->Unit(benchmark::kMillisecond);

// A generator's answer reaching the cache on the main thread, with the cache
// full, so every store also evicts.
void storePreview(benchmark::State& state) {
    TestHost env;
    auto& generator = env.host().thumbnailGenerator();
    Thumbnails thumbnails(generator, env.clock(), [] { return std::optional(2.0); });
    const QImage preview = picture({80, 80});
    int n = 0;
    for (auto _ : state) {
        const QUrl file = QUrl::fromLocalFile(QStringLiteral("/shelf/%1.png").arg(n++));
        thumbnails.load(file, 40);
        generator.release(file, preview);
        env.clock().runPending();
    }
    benchmark::DoNotOptimize(thumbnails.order().size());
}
BENCHMARK(storePreview)->Unit(benchmark::kMicrosecond);

// A 40-point preview (80 pixels at scale 2) of a 4000 × 3000 photo, from the
// request to the answer, which comes on a background thread.
void photoPreview(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("photo.jpg");
    QImage photo(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); x += 8) photo.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    photo.save(path, "JPEG", 85);
    RealClock clock;
    ImageReaderThumbnails generator(clock);
    int offMain = 0, answered = 0;
    for (auto _ : state) {
        std::promise<std::optional<QImage>> done;
        auto answer = done.get_future();
        generator.generate(QUrl::fromLocalFile(path), {80, 80}, [&](std::optional<QImage> preview) {
            if (QThread::currentThread() != QCoreApplication::instance()->thread()) ++offMain;
            done.set_value(std::move(preview));
        });
        const auto preview = answer.get();
        if (preview && preview->width() == 80) ++answered;
    }
    state.counters["offMain"] = benchmark::Counter(offMain, benchmark::Counter::kAvgIterations);
    state.counters["answered"] = benchmark::Counter(answered, benchmark::Counter::kAvgIterations);
}
BENCHMARK(photoPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
