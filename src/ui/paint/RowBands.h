#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>

#include <functional>

// Paints one drawing in horizontal bands of device rows, each band clipped to
// its rows, so that the pixels come out exactly as from one unbanded call.
//
// Why: Qt's raster engine (6.4) hands any single fill of 96 spans or more (a
// span is a run of pixels of one coverage on one row; an antialiased edge or
// a glyph makes several a row) to its own thread pool in pieces and waits for
// them. For the island's small, frequent frames the hand-off costs more than
// the fill: on one core the pool's thread does the work while the painting
// thread sleeps, and each fill pays two thread switches. A fill clipped to a
// band a few rows high stays under the limit and runs inline. Only drawings
// that are cheap to repeat should be banded: `draw` runs once per band.
namespace RowBands {

// Rows of device pixels in a band: a row of a large antialiased shape or of
// a line of text rarely makes more than three or four spans.
constexpr int kRows = 24;

// Calls `draw(band)` once for each band of at most `rows` device rows of
// `area` (in the painter's present coordinates) that lies on the device, band
// 0 first, with the painter clipped to that band (inside any clip it has) and
// otherwise as it was. Nothing is called when `area` misses the device.
void paint(QPainter& painter, const QRectF& area, const std::function<void(int band)>& draw, int rows = kRows);

// Draws `image` into `target` (in the painter's present coordinates) as
// QPainter::drawImage does, band by band: a picture laid on smoothly, scaled
// or turned is a span or three a row to Qt (a few more turned), so a large
// one went to its pool.
void drawImage(QPainter& painter, const QRectF& target, const QImage& image);

}  // namespace RowBands
