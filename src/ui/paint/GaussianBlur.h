#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>

#include <functional>
#include <vector>

// A separable Gaussian blur for the views that soften what they draw (rows of
// lyrics away from the sung one, glowing and shadowed type). A blur "radius"
// reads as twice the Gaussian's standard deviation, as it does for the
// palette glow.
namespace GaussianBlur {

// The standard deviation of a blur of `radius`.
inline double sigma(double radius) { return radius > 0 ? radius / 2 : 0; }
// How far a blur of `radius` spreads what it blurs: three standard deviations.
inline double reach(double radius) { return 3 * sigma(radius); }

// The normalised weights from the centre tap outwards: ceil(3σ) + 1 of them,
// the centre counted once and every other tap on both sides. {1} for σ ≤ 0.
std::vector<float> kernel(double sigma);

// What lies outside the image for the blur: transparency, so a drawing
// fades out at the image's edges, or the edge pixels repeated, so a picture
// that fills the image stays full to its edges.
enum class Edges { transparent, clamped };

// Blurs a premultiplied ARGB32 image in place, along rows then columns.
void blur(QImage& image, double sigma, Edges edges = Edges::transparent);

// Draws what `paint` draws, blurred by `radius` points, through `painter` (its
// transform, opacity and clip apply). `paint` draws in the painter's
// coordinates and stays inside `area`; the blur spreads it by reach(radius)
// around. A radius of 0 or less draws it as it is. Wide blurs are worked at a
// lower resolution, which loses nothing they would not smooth away.
void draw(QPainter& painter, const QRectF& area, double radius, const std::function<void(QPainter&)>& paint);

// The same in two steps, for a view that keeps the blurred picture while
// what it shows stays the same: render() blurs what `paint` draws in `area`
// at the scale `painter` draws with (radius > 0), and place() lays it on the
// painter with `area` at `topLeft`, the very pixels draw() gives there.
struct Blurred {
    QImage image;
    QPointF offset;  // of the picture's top-left from the area's, points
    QSizeF size;     // the picture's size, points
};
Blurred render(const QPainter& painter, const QRectF& area, double radius, const std::function<void(QPainter&)>& paint);
void place(QPainter& painter, const Blurred& blurred, const QPointF& topLeft);

}  // namespace GaussianBlur
