#pragma once

#include "lockscreen/LockScreenStyle.h"
#include "model/media/ArtworkPalette.h"

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRect>
#include <QSizeF>
#include <QTransform>

#include <optional>
#include <vector>

class MusicBeat;
class QPainter;

// The five painted lock-screen scenes (aurora, waves, contours, orbit and
// synthwave), drawn full-screen behind the cover in the cover's colours,
// moving with time and pulsing with the beat level. Each scene is a pure
// builder of the shapes of one frame, so a frame is a function of its
// inputs and any frame renders offscreen. A view that repaints keeps the
// picture of the shapes that stay where they are (`Kept`).
namespace MusicScene {

// What a scene is laid out from: the cover's centre and side, in the view's
// coordinates (y down).
struct Layout {
    QSizeF size;
    QPointF centre;
    double side = 0;
};

// One shape of a frame: a path filled (non-zero rule) or stroked with a
// plain pen of `width`, in `brush` at `opacity`.
struct Shape {
    QPainterPath path;
    QBrush brush;
    double opacity = 1;
    double width = 0;  // 0: filled
    // A wide, faint glow whose edges may blur a little: drawn at half the
    // resolution and laid on enlarged, under the frame's sharp shapes.
    bool soft = false;
    // A smooth polyline stroked plainly: drawn with the run of such strokes
    // it belongs to by `PolylineStroke`, into one picture laid on at once.
    bool line = false;
    // Drawn in the same place every frame, only its opacity following the
    // beat: the run of such shapes is drawn once into a picture that is
    // laid on at the frame's opacity.
    bool still = false;
    bool operator==(const Shape&) const = default;
};

// A frame's shapes in painting order, with what the builder made.
struct Frame {
    QList<Shape> shapes;
    int points = 0;  // path points over every band, line or ring
    int rings = 0;   // contours' rings
    int dots = 0;    // orbit's dots
};

// The colour list: the palette's colours when it has any, else the accent,
// purple and pink. C[k] is list[k mod n].
QList<QColor> colours(const std::optional<ArtworkPalette>& palette);

// The scene time for a frame at `d` (seconds since 2001): reduced modulo
// 10000 so the sines keep their precision, at a quarter speed while paused.
double sceneTime(double d, bool playing);

// What a frame at `d` (seconds since 2001) is drawn from: the scene time
// and the beat level (0 while paused). A live frame asks `beat`; a still
// frame (`frozen`, a preview at some date) has heard no recent sound and
// takes the made-up beat.
struct Moment {
    double t = 0;
    double level = 0;
};
Moment moment(const MusicBeat& beat, double d, bool playing, bool frozen);

// a, a + s, a + 2s, … up to b, b itself only when it falls on the step.
std::vector<double> steps(double a, double b, double s);

Frame aurora(const Layout& layout, double t, double level, const QList<QColor>& c);
Frame waves(const Layout& layout, double t, double level, const QList<QColor>& c);
Frame contours(const Layout& layout, double t, double level, const QList<QColor>& c);
Frame orbit(const Layout& layout, double t, double level, const QList<QColor>& c);
Frame synthwave(const Layout& layout, double t, double level, const QList<QColor>& c);

// The frame for `style`, by its row's builder: a style that is no scene paints synthwave.
Frame build(LockScreenStyle style, const Layout& layout, double t, double level, const QList<QColor>& c);

// What a view keeps of its scene from one frame to the next: the picture of
// its still shapes, on whole device pixels, made again when the shapes, the
// device's scale or the painter's offset within a pixel change.
struct Kept {
    QList<Shape> shapes;  // at opacity 1
    QTransform scale;     // the device transform, its whole pixels of offset taken out
    QRect pixels;         // where the picture lies from those whole pixels
    QImage picture;
    int made = 0;  // pictures made, for the tests' and benchmarks' questions
};

// Paints a whole frame into `painter` over the rectangle (0, 0, size): black,
// then the scene's canvas on top (blurred where its row says, as aurora's).
// The still shapes' picture is kept in `kept`; without it, it is made for
// this frame alone.
void paint(QPainter& painter, LockScreenStyle style, const Layout& layout, double t, double level,
           const QList<QColor>& c, Kept* kept = nullptr);

}  // namespace MusicScene
