#include "media/artwork/ArtworkImages.h"
#include "media/views/MediaCards.h"
#include "settings/preview/PreviewDirector.h"
#include "settings/preview/PreviewStage.h"
#include "support/FixedTextMeasurer.h"
#include "support/PlainArtwork.h"
#include "support/TestCards.h"
#include "support/TestHost.h"
#include "ui/FrameTime.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// One frame of the General section's stage with its loop on the open music
// card (the biggest island a preview shows), settled, into the stage's
// backing image: what a repaint of the stage costs.
void openCardStageFrame(benchmark::State& state) {
    TestHost env;
    FixedTextMeasurer fixed;
    CoverFlip flip{env.clock(), env.defaults()};
    ArtworkImages covers{env.clock()};
    TestCards cards;
    MediaCards::addTo(cards, covers, flip, env.clock());
    PreviewDirector director(PreviewScene::general, {env.clock(), env.defaults(), env.host().accessibility(), flip,
                                                     PreviewDirector::cacheFolder()});
    PreviewStage stage(director, cards, env.defaults(), env.clock(),
                       [](CoverFlip&) { return std::make_unique<PlainArtwork>(); });
    director.advance();
    director.advance();  // the open card
    env.clock().advance(1.5);
    QImage image(QSize(int(PreviewStage::kIdealWidth), int(PreviewStage::kHeight)),
                 QImage::Format_ARGB32_Premultiplied);
    double t = FrameTime::now(env.clock());
    for (auto _ : state) {
        QPainter painter(&image);
        stage.paintStage(painter, QRectF(0, 0, PreviewStage::kIdealWidth, PreviewStage::kHeight), t);
        t += 1.0 / 60;
    }
}
BENCHMARK(openCardStageFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
