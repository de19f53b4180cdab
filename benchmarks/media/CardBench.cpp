#include "media/Artwork.h"
#include "media/ArtworkImages.h"
#include "media/MediaExpanded.h"
#include "model/CoverFlip.h"
#include "support/FixedTextMeasurer.h"
#include "support/TestHost.h"
#include "ui/FrameTime.h"

#include <QImage>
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

}  // namespace
