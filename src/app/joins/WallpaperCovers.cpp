#include "app/joins/WallpaperCovers.h"

#include "media/artwork/ArtworkImages.h"

#include <QPointer>

namespace WallpaperCovers {

WallpaperPicture::Fetch fetch(ArtworkImages& covers) {
    QPointer<ArtworkImages> held(&covers);
    return [held](const QUrl& url, std::function<void(const WallpaperPicture::Fetched&)> done) {
        if (!held) return done({});
        held->whenLoaded(url, [held, url, done = std::move(done)](bool stored) {
            // The cache keeps a palette's sample only of a cover that came
            // whole: the one kind the wallpaper takes.
            const std::optional<QImage> cover = stored && held && held->sample(url) ? held->image(url) : std::nullopt;
            if (!cover) return done({});
            done({true, url.isLocalFile() ? 0 : 200, {}, *cover});
        });
    };
}

}  // namespace WallpaperCovers
