#include "app/joins/LockScreenWordsView.h"
#include "lockscreen/backdrop/BackdropPainter.h"
#include "model/lyrics/LyricClock.h"
#include "support/PlainArtwork.h"
#include "support/TestHost.h"
#include "support/TestTracks.h"
#include "ui/FrameTime.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

constexpr double kStart = 800'000'000;
const QUrl kCover(QStringLiteral("https://covers.test/bench.png"));

// The main screen's backdrop in the constellation style with the words out:
// a playing track with a 600-pixel cover, three colours and a line of eight
// synced words every two seconds.
struct Backdrop {
    Backdrop() {
        QImage cover(600, 600, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&cover);
        p.fillRect(0, 0, 600, 600, QColor(200, 40, 90));
        p.fillRect(100, 100, 250, 400, QColor(40, 120, 220));
        p.end();
        artwork.images[kCover] = cover;

        scene.size = QSizeF(1512, 982);
        scene.style = LockScreenStyle::constellation;
        NowPlaying track = TestTracks::song();
        track.artworkURL = kCover;
        track.position = 40.1;
        track.anchoredAt = FrameTime::toDateTime(kStart);
        scene.track = track;
        ArtworkPalette palette;
        palette.colors = {QColor(200, 40, 90), QColor(40, 120, 220), QColor(240, 180, 40)};
        scene.palette = palette;
        QList<LyricLine> lines;
        for (int i = 0; i < 100; ++i) {
            LyricLine line{2.0 * i, {}, 0, {}};
            for (int j = 0; j < 8; ++j) {
                const QString word = QStringLiteral("word%1").arg(j);
                line.words.append(TimedWord{word, 2.0 * i + 0.25 * j, 2.0 * i + 0.25 * (j + 1)});
                line.text += (j ? QStringLiteral(" ") : QString()) + word;
            }
            lines.append(line);
        }
        scene.lyrics = Lyrics::make(lines, true, QStringLiteral("lrclib/get+words"));
        BackdropSnapshot& b = scene.layout;
        b.hasTrack = b.hasArtwork = b.hasPalette = b.lyricsSynced = true;
        b.lyricLines = int(lines.size());
        b.coverRevealed = true;
        b.canFavourite = true;
        scene.firstScreenId = 1;
        scene.displayId = 1;
    }

    void frame(QImage& target, double t) {
        target.fill(Qt::transparent);
        QPainter painter(&target);
        painter.setRenderHint(QPainter::Antialiasing, true);
        backdrop.paint(painter, scene, t, {artwork, &words, nullptr, nullptr});
    }

    TestHost env;
    LyricClock clock{env.defaults(), env.host().audioHardware()};
    LockScreenWordsView words{clock};
    PlainArtwork artwork;
    BackdropScene scene;
    BackdropPainter backdrop;
};

// Frames at 60 a second with the blurred background kept: the background
// laid on, the blobs, the constellation, the cover group.
void backdropFrame(benchmark::State& state) {
    Backdrop b;
    QImage target(1512, 982, QImage::Format_ARGB32_Premultiplied);
    double t = kStart;
    b.frame(target, t);
    for (auto _ : state) {
        t += 1.0 / 60;
        b.frame(target, t);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["blurs"] = b.backdrop.blursMade();
}
BENCHMARK(backdropFrame)->Unit(benchmark::kMillisecond);

// The frame after a cover change: the cover blurred again at its reduced
// side and the background with its holes made again, then the frame.
void blurredBackground(benchmark::State& state) {
    Backdrop b;
    QImage target(1512, 982, QImage::Format_ARGB32_Premultiplied);
    double t = kStart;
    for (auto _ : state) {
        b.backdrop.forgetCovers();
        t += 1.0 / 60;
        b.frame(target, t);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["blurs"] = b.backdrop.blursMade();
}
BENCHMARK(blurredBackground)->Unit(benchmark::kMillisecond);

}  // namespace
