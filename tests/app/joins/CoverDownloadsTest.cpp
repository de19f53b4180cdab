#include "app/joins/LockScreenArtworkView.h"
#include "app/joins/WallpaperCovers.h"
#include "media/artwork/Artwork.h"
#include "media/artwork/ArtworkImages.h"
#include "media/artwork/LookedUpArtwork.h"
#include "model/media/CoverFlip.h"
#include "platform/scenario/LoopbackHttpServer.h"
#include "support/PumpUntil.h"
#include "support/TestImages.h"
#include "support/TestMedia.h"
#include "support/TestModel.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Everything that shows the playing track's cover, as the program joins
// them: the pill's cover view, the palette, a lock-screen view and the
// wallpaper, all over one image cache, with the covers on a server of the
// loopback address that counts what is asked of it.
struct World {
    World() { EXPECT_TRUE(server.listen()); }

    QUrl at(const QString& path) const { return QUrl(server.baseUrl().toString() + path); }
    int downloads(const QString& path) const {
        int n = 0;
        for (const auto& request : server.requests()) n += request.path == path;
        return n;
    }

    // The track shown anew with its cover, each part drawing or asking for it,
    // until every one of them has it.
    void show(const QUrl& cover) {
        NowPlaying track;
        track.trackID = QStringLiteral("spotify:track:harbour");
        track.title = QStringLiteral("Harbour Lights");
        track.artworkURL = cover;
        model.setNowPlaying(track);
        model.setPalette(std::nullopt);
        wallpapers = 0;
        artwork.show(track, false);
        Artwork pill(cover, 24, 6, true, covers, flip, media.env.clock());
        pill.setShown(true);
        ASSERT_TRUE(
            pumpAdvancingUntil(media.env, [&] { return model.palette() && wallpapers == 1 && covers.image(cover); }))
            << "palette " << model.palette().has_value() << ", wallpapers " << wallpapers << ", cover "
            << covers.image(cover).has_value() << "\n"
            << media.env.logMessages().join("\n").toStdString();
        QImage lockScreen(200, 200, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&lockScreen);
        lockScreenCovers.paint(painter, cover, QRectF(0, 0, 200, 200), 20, true, 0);
    }

    TestMedia media;
    LoopbackHttpServer server;
    TestModel model{media.env};
    ArtworkImages covers{media.env.clock()};
    CoverFlip flip{media.env.clock(), media.env.defaults()};
    LockScreenArtworkView lockScreenCovers{covers, flip, media.env.clock()};
    const WallpaperPicture::Fetch wallpaperCovers = WallpaperCovers::fetch(covers);
    int wallpapers = 0;  // covers the wallpaper was given
    LookedUpArtwork artwork{{media.env.clock(), model, media.spotifySource, media.musicSource, media.browsers, covers,
                             media.endpoints, [this](const NowPlaying& track, bool) {
                                 WallpaperPicture::load(
                                     wallpaperCovers, media.env.clock(), *track.artworkURL,
                                     [this](std::optional<QImage> cover) { wallpapers += bool(cover); });
                             }}};
};

}  // namespace

// A cover is downloaded once for all who show it, and a cover the cache
// holds is never downloaded again; once dropped, it is downloaded once more.
TEST(CoverDownloads, OneDownloadPerCoverForEveryoneWhoShowsIt) {
    World w;
    w.server.setRoute("/harbour.png", {200, {}, TestImages::png(QColor(200, 40, 60), QSize(64, 64))});
    const QUrl cover = w.at("/harbour.png");

    w.show(cover);
    EXPECT_EQ(w.downloads("/harbour.png"), 1) << "the view, the palette, the lock screen and the wallpaper";
    w.show(cover);
    EXPECT_EQ(w.downloads("/harbour.png"), 1) << "shown again while the cache holds it";

    // Forty other covers drop it from the cache.
    for (int i = 0; i < ArtworkImages::kLimit; ++i) {
        const QString path = QStringLiteral("/other-%1.png").arg(i);
        w.server.setRoute(path, {200, {}, TestImages::png(QColor(20, 6 * i, 90), QSize(8, 8))});
        w.covers.load(w.at(path));
    }
    ASSERT_TRUE(pumpAdvancingUntil(w.media.env, [&] { return w.covers.inFlight().isEmpty(); }));
    ASSERT_FALSE(w.covers.image(cover));
    w.show(cover);
    EXPECT_EQ(w.downloads("/harbour.png"), 2) << "dropped, then shown: once more, for everyone";
}
