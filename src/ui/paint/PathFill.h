#pragma once

#include <QColor>
#include <QtGlobal>

class QPainter;
class QPainterPath;

// Antialiased fills of paths, worked out by the program itself: each device
// pixel takes the share of its area inside the path (by the path's fill
// rule), as Qt's raster engine gives an antialiased fill, and the picture of
// the pixels the path reaches is laid on whole device pixels in one copy.
//
// Why: a large outline (a word of the warp style, a few hundred points
// wide) is, to Qt, hundreds of antialiased spans, which its raster engine
// hands to its thread pool in batches and waits for; on one busy core the
// waiting costs more than the fill. Curves are cut into lines as Qt's raster
// engine cuts them, so a pixel's share differs from Qt's by the rounding of
// a share.
namespace PathFill {

// Fills `path` (in the painter's coordinates) with `colour` through
// `painter` as QPainter::fillPath would, at the painter's opacity and inside
// its clip. A painter that turns or shears falls back to Qt's own fill.
void fill(QPainter& painter, const QPainterPath& path, const QColor& colour);

// Frees what the calling thread keeps from one fill to the next (a picture
// and cells as large as the largest fill it made); the next fill makes them
// again. For when large fills are done with for a while.
void release();
// The bytes the calling thread keeps so.
qsizetype keptBytes();

}  // namespace PathFill
