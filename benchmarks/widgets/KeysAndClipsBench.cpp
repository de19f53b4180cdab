#include "base/SettingsKeys.h"
#include "island/IslandSnapshots.h"
#include "island/IslandView.h"
#include "model/IslandModel.h"
#include "support/FixedTextMeasurer.h"
#include "support/TestCards.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "ui/FrameTime.h"
#include "widgets/clipboard/ClipboardController.h"
#include "widgets/levels/MediaKeyTap.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// One volume key through the tap, decoded and acted on against the simulated
// output; the level card goes nowhere. An active tap holds the key while this
// runs.
void keyHandled(benchmark::State& state) {
    TestHost env;
    env.host().accessibility().setTrusted(true);
    env.host().audioHardware().addDevice(
        AudioDevice{.id = 7, .transport = AudioTransport::BuiltIn, .volume = 0.5f, .muted = false});
    env.host().audioHardware().setDefaultOutputDevice(7);
    int cards = 0;
    MediaKeyTap tap(env.host().eventTaps(), env.host().accessibility(), [&cards](const LevelHUD&) { ++cards; });
    tap.start();
    SystemEvent up;
    up.type = EventTaps::kSystemDefined;
    up.subtype = MediaKeyTap::kAuxControlButtons;
    SystemEvent down = up;
    up.data1 = (0 << 16) | (0xA << 8);
    down.data1 = (1 << 16) | (0xA << 8);
    bool rising = true;
    for (auto _ : state) {
        // Up and down in turn, so the level stays away from its ends.
        benchmark::DoNotOptimize(tap.handle(rising ? up : down));
        rising = !rising;
    }
    benchmark::DoNotOptimize(cards);
}
BENCHMARK(keyHandled)->Unit(benchmark::kMicrosecond);

// Recording a new 20,000-character text against a full history of 20 long
// texts: trimming, the length check, the canonical comparison and the list.
void recordLongText(benchmark::State& state) {
    TestHost env;
    TestModel model{env};
    SimPasteboard& pasteboard = env.host().pasteboard();
    ClipboardController clipboard(model, pasteboard, env.clock(), env.defaults());
    for (int i = 0; i < ClipboardController::kLimit; ++i) {
        pasteboard.copy(QString(20'000, QChar(u'a' + i)));
        clipboard.read();
    }
    const QString texts[2] = {QStringLiteral("caf\u00e9 ").repeated(4'000),
                              QStringLiteral("na\u00efve").repeated(4'000)};
    int which = 0;
    for (auto _ : state) {
        pasteboard.copy(texts[which]);
        which = 1 - which;
        clipboard.read();
    }
    benchmark::DoNotOptimize(model.clips().size());
}
BENCHMARK(recordLongText)->Unit(benchmark::kMicrosecond);

const NotchGeometry kNotched{200, 38, true};

// Paints the island of display 1 at frame time t again and again into one
// panel-sized image, as the program repaints a moving part: only the
// rectangles the view's motions name (a point of margin around each).
void paintMotionsAt(benchmark::State& state, IslandModel& model, const CardPainters& cards, double t) {
    IslandView view(model, kNotched, 1, cards);
    view.sync(t - 2);  // the island itself came to rest long ago
    const QSizeF host(IslandSnapshots::kPanelSize);
    QRect dirty;
    for (const auto& motion : view.motions(host, t)) dirty |= motion.rect.toAlignedRect().adjusted(-1, -1, 1, 1);
    if (dirty.isEmpty()) {
        state.SkipWithError("nothing moves");
        return;
    }
    QImage image(IslandSnapshots::kPanelSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        view.paint(painter, host, t, dirty);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// A held volume key: eight levels a twelfth of a second apart, all still
// gliding, then a frame between two of them.
void keyRepeat(TestHost& env, IslandModel& model) {
    for (int i = 0; i < 8; ++i) {
        model.setLevel(LevelHUD{LevelHUD::Kind::volume, 0.3f + 0.0625f * float(i), false, std::nullopt});
        env.clock().advance(1.0 / 12);
    }
}

// The level card in the island's slot mid-glide: the bar, the symbol being
// replaced and the number rolling.
void levelGlideFrame(benchmark::State& state) {
    TestHost env;
    FixedTextMeasurer fixed;
    TestModel model{env, IslandModel::Role::preview};
    TestCards cards;
    keyRepeat(env, model);
    paintMotionsAt(state, model, cards, FrameTime::now(env.clock()));
}
BENCHMARK(levelGlideFrame)->Unit(benchmark::kMicrosecond);

// The same over a hovered island: the compact card gliding in the band.
void bandLevelGlideFrame(benchmark::State& state) {
    TestHost env;
    FixedTextMeasurer fixed;
    TestModel model{env, IslandModel::Role::preview};
    TestCards cards;
    model.setSection(IslandSection::timer);
    model.setHoveredDisplay(1);
    model.setIsHovered(true);
    keyRepeat(env, model);
    paintMotionsAt(state, model, cards, FrameTime::now(env.clock()));
}
BENCHMARK(bandLevelGlideFrame)->Unit(benchmark::kMicrosecond);

// The clipboard card with four rows while the "Copied" mark springs onto the
// second and off the first (copied a tenth of a second before).
void copiedMarkFrame(benchmark::State& state) {
    TestHost env;
    FixedTextMeasurer fixed;
    TestModel model{env, IslandModel::Role::preview};
    TestCards cards;
    Settings::clipboardHistory.write(env.defaults(), true);
    QList<ClipItem> clips;
    for (int i = 0; i < 4; ++i)
        clips.append(ClipItem{QUuid::createUuid(), QStringLiteral("A copied text, number %1").arg(i), {}});
    model.setClips(clips);
    model.setSection(IslandSection::clipboard);
    model.setHoveredDisplay(1);
    model.setIsHovered(true);
    model.setCopied(clips[0].id);
    env.clock().advance(0.1);
    model.setCopied(clips[1].id);
    env.clock().advance(0.06);
    paintMotionsAt(state, model, cards, FrameTime::now(env.clock()));
}
BENCHMARK(copiedMarkFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
