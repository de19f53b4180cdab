#include "app/joins/WallpaperCovers.h"

#include "base/ScanLog.h"
#include "media/BackgroundWeb.h"
#include "media/CoverDecoder.h"
#include "platform/Clock.h"

#include <memory>

namespace WallpaperCovers {

WallpaperPicture::Fetch fetch(Clock& clock) {
    // Shared with the downloads in flight, which may end after the fetch is dropped.
    auto web = std::make_shared<BackgroundWeb>(clock, CoverDecoder::kMaxBytes, BackgroundWeb::kDeadlineSeconds,
                                               ScanLog::write);
    Clock* tasks = &clock;
    return [web, tasks](const QUrl& url, std::function<void(const WallpaperPicture::Fetched&)> done) {
        if (!CoverDecoder::isFetchable(url)) return done({});
        tasks->inBackground([web, url, done = std::move(done)] {
            BackgroundWeb::Answer answer = web->get(url);
            done({answer.reached, answer.status, std::move(answer.body)});
        });
    };
}

}  // namespace WallpaperCovers
