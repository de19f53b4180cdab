#pragma once

#include "island/IslandSnapshots.h"
#include "island/IslandView.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

// Paints settled frames (two seconds after the last change at t0, the spring
// at rest) into one panel-sized image, as the panel does on every tick.
inline void paintSettledFrames(benchmark::State& state, IslandModel& model, NotchGeometry notch,
                               const CardPainters& cards, double t0) {
    IslandView view(model, notch, 1, cards);
    const double t = t0 + 2;
    view.sync(t0);
    QImage image(IslandSnapshots::kPanelSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        view.paint(painter, QSizeF(IslandSnapshots::kPanelSize), t);
        benchmark::DoNotOptimize(image.constBits());
    }
}
