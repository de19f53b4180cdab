#include "SettledFrames.h"
#include "island/IslandSnapshots.h"
#include "island/IslandView.h"
#include "island/IslandWidget.h"
#include "island/IslandWindow.h"
#include "model/IslandModel.h"
#include "platform/desktop/RealClock.h"
#include "support/FixedTextMeasurer.h"
#include "support/TestCards.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "support/TestTracks.h"
#include "ui/FrameTime.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWindow>

#include <benchmark/benchmark.h>

namespace {

const NotchGeometry kNotched{200, 38, true};

struct World {
    TestHost env;
    FixedTextMeasurer fixed;
    TestModel model{env, IslandModel::Role::preview};
    TestCards cards;
    double t0 = FrameTime::now(env.clock());
};

NowPlaying track() { return TestTracks::song(); }

void paintFrames(benchmark::State& state, World& w) { paintSettledFrames(state, w.model, kNotched, w.cards, w.t0); }

void idleFrame(benchmark::State& state) {
    World w;
    paintFrames(state, w);
}
BENCHMARK(idleFrame)->Unit(benchmark::kMicrosecond);

// The hovered island opens its card: the playing track beside the shelf.
void openCardFrame(benchmark::State& state) {
    World w;
    w.model.setNowPlaying(track());
    w.model.setHoveredDisplay(1);
    w.model.setIsHovered(true);
    paintFrames(state, w);
}
BENCHMARK(openCardFrame)->Unit(benchmark::kMicrosecond);

// The same open card as the program paints it: the island's widget in its
// shown panel window, repainted where the island is, through Qt's backing
// store (the platform's: offscreen unless QT_QPA_PLATFORM says otherwise).
void openCardWidgetFrame(benchmark::State& state) {
    World w;
    w.model.setNowPlaying(track());
    w.model.setHoveredDisplay(1);
    w.model.setIsHovered(true);
    IslandWindow window;
    window.resize(IslandSnapshots::kPanelSize);
    auto* widget = new IslandWidget(w.model, kNotched, 1, w.env.clock(), w.cards);
    window.setContent(widget);
    window.show();
    // A window the platform has not exposed yet paints nothing: repaint()
    // would return at once and the figure would measure nothing.
    for (int i = 0; i < 100 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!window.windowHandle() || !window.windowHandle()->isExposed())
        return state.SkipWithError("the panel window was never exposed");
    w.env.clock().advance(2);  // the spring at rest
    const QRect island =
        widget->view().islandRect(QSizeF(widget->size()), FrameTime::now(w.env.clock())).toAlignedRect();
    for (auto _ : state) widget->repaint(island);
}
BENCHMARK(openCardWidgetFrame)->Unit(benchmark::kMicrosecond);

// What each frame of the running program reads first: the wall clock's
// present moment as a frame time, through the program's real clock (a local
// date and time, converted). Without the zone taken once, each reading asked
// the C library to look at /etc/localtime again.
void frameTimeNow(benchmark::State& state) {
    RealClock clock;
    for (auto _ : state) benchmark::DoNotOptimize(FrameTime::now(clock));
}
BENCHMARK(frameTimeNow)->Unit(benchmark::kNanosecond);

}  // namespace
