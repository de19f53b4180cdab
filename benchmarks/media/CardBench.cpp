#include "media/artwork/Artwork.h"
#include "media/artwork/ArtworkImages.h"
#include "media/views/MediaExpanded.h"
#include "media/views/PaletteBackdrop.h"
#include "model/media/CoverFlip.h"
#include "support/FixedTextMeasurer.h"
#include "support/TestHost.h"
#include "ui/FrameTime.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// One frame of the expanded card without the lyrics view, at 2×: the cover
// placeholder, a gliding title over the artist and album, a playing
// scrubber, the transport row with the star, and its regions recorded, as
// the island draws it beside a 200-point notch.
void cardFrame(benchmark::State& state) {
    TestHost env;
    FixedTextMeasurer measurer;
    ArtworkImages covers{env.clock()};
    CoverFlip flip{env.clock(), env.defaults()};
    NowPlaying track;
    track.trackID = QStringLiteral("spotify:track:2xEveningDriveNightMix01");
    track.title = QStringLiteral("Evening Drive Through the Long Coastal Highway (Extended Night Mix)");
    track.artist = QStringLiteral("The Harbour Lights");
    track.album = QStringLiteral("Coastlines");
    track.duration = 312;
    track.position = 40;
    track.isPlaying = true;
    double t = 800000000;
    track.anchoredAt = FrameTime::toDateTime(t);
    PlayerModes::Modes modes;
    modes.canFavourite = true;
    modes.shuffle = true;
    const NotchGeometry notch{200, 38, true};
    Artwork cover(std::nullopt, MediaExpanded::coverSide(false), MediaExpanded::coverRadius(false), true, covers, flip,
                  env.clock());
    const MediaExpanded card(track, std::nullopt, false, false, std::nullopt, modes, notch, cover);
    const MediaExpanded::Actions actions;
    const QSizeF size(592, 130);
    const QRectF slot(0, 0, 592, 118);
    QImage image((size * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    HitRegions hits;
    for (auto _ : state) {
        image.fill(Qt::black);
        hits.clear();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        card.paint(painter, slot, t, &hits, &actions);
        painter.end();
        t += 1.0 / 60;
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(cardFrame)->Unit(benchmark::kMillisecond);

// A 1,000 × 1,000 JPEG cover with detail in it.
QByteArray jpegCover(int seed) {
    QImage image(1000, 1000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1000, 1000);
    gradient.setColorAt(0, QColor(200, 40 + seed * 60, 90));
    gradient.setColorAt(1, QColor(20, 90, 200 - seed * 60));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 40; ++i)
        painter.fillRect(i * 25, (i * 37 + seed * 100) % 1000, 20, 300,
                         QColor::fromHsv((i * 9 + seed * 40) % 360, 180, 220));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// The whole card as the island paints it while its cover turns over to the
// next track's: the palette's glow behind, then the card of cardFrame with
// the old cover turned far (both faces cached, as after the first frame of a
// turn), at 2×; a frame every 1/60 s of the turn's first fifth of a second.
void flipCardFrame(benchmark::State& state) {
    TestHost env;
    ArtworkImages covers{env.clock()};
    CoverFlip flip{env.clock(), env.defaults()};
    QList<QUrl> urls;
    QDir().mkpath(env.home() + "/covers");
    for (int i = 0; i < 2; ++i) {
        const QString path = env.home() + QStringLiteral("/covers/%1.jpg").arg(i);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(jpegCover(i));
        file.close();
        urls.append(QUrl::fromLocalFile(path));
        covers.load(urls.back());
        while (covers.inFlight().contains(urls.back())) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    NowPlaying track;
    track.trackID = QStringLiteral("spotify:track:2xEveningDriveNightMix01");
    track.title = QStringLiteral("Evening Drive Through the Long Coastal Highway (Extended Night Mix)");
    track.artist = QStringLiteral("The Harbour Lights");
    track.album = QStringLiteral("Coastlines");
    track.duration = 312;
    track.position = 40;
    track.isPlaying = true;
    track.artworkURL = urls[1];
    PlayerModes::Modes modes;
    modes.canFavourite = true;
    const NotchGeometry notch{200, 38, true};
    Artwork cover(urls[1], MediaExpanded::coverSide(false), MediaExpanded::coverRadius(false), true, covers, flip,
                  env.clock());
    flip.setStyle(CoverStyle::flip);
    flip.begin(urls[0]);
    const double start = FrameTime::of(*flip.startedAt());
    track.anchoredAt = FrameTime::toDateTime(start);
    const MediaExpanded card(track, std::nullopt, false, false, std::nullopt, modes, notch, cover);
    ArtworkPalette palette;
    palette.colors = {QColor(200, 40, 90), QColor(20, 90, 200), QColor(220, 180, 40)};
    const PaletteBackdrop glow(palette);
    const MediaExpanded::Actions actions;
    const QRectF island(0, 0, 592, 130);
    const QRectF slot(0, 0, 592, 118);
    QImage image((island.size() * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    HitRegions hits;
    int frame = 0;
    for (auto _ : state) {
        const double t = start + 0.03 + (frame++ % 10) / 60.0;
        image.fill(Qt::black);
        hits.clear();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        glow.paint(painter, island, t);
        card.paint(painter, slot, t, &hits, &actions);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(flipCardFrame)->Unit(benchmark::kMillisecond);

}  // namespace
