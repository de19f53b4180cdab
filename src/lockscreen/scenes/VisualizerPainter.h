#pragma once

#include "lockscreen/scenes/VisualizerRing.h"

#include <QPainter>
#include <QPointF>

// Paints a VisualizerRing: the bars, each a round-capped line in the ring's
// colour at 0.9, over their glow (the bars' shape blurred by 14 points in
// the colour at 0.7). The glow is blurred at the few pixels a 14-point blur
// needs and scaled up, so a frame stays cheap at any size.
namespace VisualizerPainter {

// Draws `ring` centred at `centre` at frame time t with the beat at `level`.
void paint(QPainter& painter, const VisualizerRing& ring, QPointF centre, double t, double level);

}  // namespace VisualizerPainter
