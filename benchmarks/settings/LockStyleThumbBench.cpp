/*
 * Times the painting of lock-style thumbnails into an in-memory image, first one style alone, then
 * the whole grid. Each benchmark builds one Thumbs before its loop, so the cover's loading stays
 * out of the measured time and one thumbnail object serves every pass. The paint time moves on a
 * sixtieth of a second per pass, as it would between frames on a screen.
 */
#include "app/LockScreenArtworkView.h"
#include "lockscreen/LockScreenStyle.h"
#include "media/ArtworkImages.h"
#include "model/CoverFlip.h"
#include "settings/preview/LockStyleThumb.h"
#include "support/TestHost.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

constexpr double kWidth = 140;  // the Lock Screen pane's grid
constexpr double kT0 = 800'000'000;

// The program's cover view over a 600 × 600 cover read into the cache, and
// the thumbnail the pane keeps drawing through it.
struct Thumbs {
    Thumbs() {
        QImage image(600, 600, QImage::Format_RGB32);
        image.fill(QColor(150, 25, 120));
        // The temporary painter ends with this statement, so the image is free again before it is
        // saved.
        QPainter(&image).fillRect(100, 100, 400, 400, QColor(250, 220, 120));
        const QString path = env.home() + "/cover.png";
        image.save(path);
        url = QUrl::fromLocalFile(path);
        covers.load(url);
        // Loading needs both the event loop and the simulated clock to move. The count stops a
        // load that never finishes after 2000 passes, 20 simulated seconds.
        for (int i = 0; i < 2000 && covers.inFlight().contains(url); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            env.clock().advance(0.01);
        }
    }
    // Declared first because the members below take its clock and defaults while they are built;
    // it is also destroyed last.
    TestHost env;
    ArtworkImages covers{env.clock()};
    CoverFlip flip{env.clock(), env.defaults()};
    LockStyleThumb thumb{
        [this](CoverFlip& f) { return std::make_unique<LockScreenArtworkView>(covers, f, env.clock()); }};
    QUrl url;
};

// One still thumbnail of the grid, 140 × 87.5 points, style by index.
void stillThumb(benchmark::State& state) {
    Thumbs c;
    const LockScreenStyle style = LockScreenStyles::all().at(state.range(0));
    state.SetLabel(LockScreenStyles::id(style).toStdString());
    // The height 87.5 is cut to 87, then one is added: 88 rows hold the half point.
    QImage target(int(kWidth), int(0.625 * kWidth) + 1, QImage::Format_ARGB32_Premultiplied);
    double t = kT0;
    for (auto _ : state) {
        target.fill(Qt::black);
        QPainter painter(&target);
        c.thumb.paint(painter, kWidth, style, LockScreenFont::standard, c.url, c.flip, true, t);
        painter.end();
        t += 1.0 / 60;
        benchmark::DoNotOptimize(target.constBits());
    }
}
// Both ends count, so this makes fifteen runs, and the list needs at least that many styles.
BENCHMARK(stillThumb)->DenseRange(0, 14)->Unit(benchmark::kMillisecond);

// The pane's whole grid: the fifteen still thumbnails, three rows of five.
void styleGrid(benchmark::State& state) {
    Thumbs c;
    QImage target(5 * 152, 3 * 100, QImage::Format_ARGB32_Premultiplied);
    double t = kT0;
    for (auto _ : state) {
        target.fill(Qt::black);
        QPainter painter(&target);
        int i = 0;
        for (const LockScreenStyle style : LockScreenStyles::all()) {
            painter.save();
            // Index 7 lands in column 2, row 1, at (304, 100). A sixteenth style would start at y
            // = 300, below the image.
            painter.translate((i % 5) * 152, (i / 5) * 100);
            c.thumb.paint(painter, kWidth, style, LockScreenFont::standard, c.url, c.flip, true, t);
            painter.restore();
            ++i;
        }
        painter.end();
        t += 1.0 / 60;
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(styleGrid)->Unit(benchmark::kMillisecond);

}  // namespace
