#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QTransform>

#include <optional>
#include <vector>

class QPainter;
class QPainterPath;
class QRectF;

// Antialiased plain strokes of polylines, drawn by the program itself into a
// premultiplied picture: each pixel takes the share of its area that the
// stroke covers, as Qt's raster engine gives a stroked path, and each stroke
// is laid on once (source-over) over the strokes before it.
//
// Why: a thin line across a large screen is, to Qt, a path to outline with
// its general stroker and then many short antialiased spans, which its raster
// engine hands to its thread pool in batches and waits for. A smooth curve of
// short segments needs neither: each segment's pixels are reached directly
// and their cover read, by their distance to it, from a table kept for each
// width (within a few levels of the exact share).
//
// Open ends are square (Qt's default cap) or round; where a smooth curve's segments
// follow one another, each works the columns its span holds and, at a
// marked bend, a little past; where the walk turns, a round join. For the
// smooth curves this serves, a join's shape differs from Qt's bevel by far
// less than a pixel. Lines no wider than a device pixel are drawn as Qt's thin-line
// stroker draws them: two pixels across the line per step along it, their
// weights the line's fractional position.
namespace PolylineStroke {

struct Stroke {
    std::vector<QPointF> points;  // a closed line repeats its first point last
    QColor colour;
    double opacity = 1;
    double width = 1;
    bool roundCaps = false;  // open ends rounded (Qt::RoundCap) rather than square
};

// The stroke of `path`, when it is one polyline (a move, then lines only):
// otherwise nothing.
std::optional<Stroke> fromPath(const QPainterPath& path, const QColor& colour, double opacity, double width);

// Draws `strokes` in order into `image` (Format_ARGB32_Premultiplied), their
// points and widths mapped by `toImage`, which may only scale and move
// (widths are scaled by the mean of its two scales). Anything outside the
// image is left out.
void draw(QImage& image, const QTransform& toImage, const QList<Stroke>& strokes);

// Draws `strokes` (in the painter's coordinates) through `painter` as
// QPainter::drawPath with a plain pen of each width would, at the painter's
// opacity 1: into a picture of the device pixels they reach inside `clip`,
// laid on in one call. A painter that turns or shears falls back to Qt's
// own stroking.
void paint(QPainter& painter, const QRectF& clip, const QList<Stroke>& strokes);

// Whether `paintOnBlack` can draw over `area` through `painter`: one that
// only scales and moves, and puts the area's edges on whole device pixels.
bool canPaintOnBlack(const QPainter& painter, const QRectF& area);

// Fills `area` with black and draws on it, as `paint` would, first `soft`
// strokes at half the device's resolution, enlarged smoothly (a faint wide
// glow whose edges may soften by a pixel), then `sharp` strokes. The rows
// they reach are worked in bands, each laid on as one opaque picture; the
// others are only filled. Only where `canPaintOnBlack`.
void paintOnBlack(QPainter& painter, const QRectF& area, const QList<Stroke>& soft, const QList<Stroke>& sharp);

// Frees what the calling thread keeps from one stroke to the next (bands,
// a half-size glow picture and cells as large as the largest area it drew);
// the next stroke makes them again. For when large drawing is done with for
// a while.
void release();
// The bytes the calling thread keeps so.
qsizetype keptBytes();

}  // namespace PolylineStroke
