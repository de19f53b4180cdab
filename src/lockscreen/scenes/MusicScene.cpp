#include "lockscreen/scenes/MusicScene.h"

#include "lockscreen/LockStyle.h"
#include "lockscreen/MusicBeat.h"
#include "ui/Palette.h"
#include "ui/paint/GaussianBlur.h"
#include "ui/paint/PathFill.h"
#include "ui/paint/PolylineStroke.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

namespace MusicScene {

namespace {

constexpr double kPi = std::numbers::pi;

QColor at(const QList<QColor>& c, long k) {
    const long n = c.size();
    return c[int(((k % n) + n) % n)];
}

void strokeLine(Frame& frame, QPointF from, QPointF to, const QColor& colour, double opacity, double width,
                bool still = false) {
    QPainterPath path(from);
    path.lineTo(to);
    Shape line{path, QBrush(colour), opacity, width};
    line.still = still;
    frame.shapes.append(line);
}

// Whether a fill of `path` reaches enough device rows that Qt would hand its
// spans to its thread pool (an outline makes two or three a row, and 96 go
// to the pool): such a fill is worked by PathFill, a small one by Qt. A plain
// rectangle Qt fills as one, without outlining it.
bool large(const QPainter& painter, const QPainterPath& path) {
    if (path.elementCount() == 5) {
        const QRectF box = path.boundingRect();
        bool corners = true;
        for (int i = 0; i < 5; ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            corners = corners && (e.x == box.left() || e.x == box.right()) && (e.y == box.top() || e.y == box.bottom());
        }
        if (corners) return false;
    }
    return painter.deviceTransform().mapRect(path.controlPointRect()).height() > 32;
}

// Draws `shape` through `painter` at `opacity`: a large plain fill by
// PathFill, anything else by Qt.
void drawShape(QPainter& painter, const Shape& shape, double opacity) {
    painter.setOpacity(opacity);
    if (shape.width > 0) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(shape.brush, shape.width));
    } else if (shape.brush.style() == Qt::SolidPattern && large(painter, shape.path)) {
        PathFill::fill(painter, shape.path, shape.brush.color());
        return;
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(shape.brush);
    }
    painter.drawPath(shape.path);
}

// Lays a run of still shapes on at `opacity`, from the picture kept in
// `kept` (made again when the shapes or the painter's place on the device
// changed). The picture is laid on whole device pixels, as one plain copy of
// a blend: drawn afresh, the long lines of synthwave's grid were hundreds of
// spans each, which Qt hands to its thread pool and waits for, frame after
// frame. Their overlaps blend once in the picture rather than once per line,
// a difference only where lines meet closer than a pixel (the fan's outer
// lines just under the horizon: a few levels, at most some 20).
void layStill(QPainter& painter, const QList<Shape>& shapes, double opacity, Kept& kept) {
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || !(device.m11() > 0) || !(device.m22() > 0) || !painter.device()) {
        for (const Shape& shape : shapes) drawShape(painter, shape, opacity);
        return;
    }
    const QPoint whole(int(std::floor(device.dx())), int(std::floor(device.dy())));
    const QTransform scale = device * QTransform::fromTranslate(-whole.x(), -whole.y());
    if (kept.shapes != shapes || kept.scale != scale) {
        QRectF bounds;
        for (const Shape& shape : shapes) {
            const double pad = shape.width / 2 + 1;
            bounds |= shape.path.boundingRect().adjusted(-pad, -pad, pad, pad);
        }
        kept.shapes = shapes;
        kept.scale = scale;
        kept.pixels = scale.mapRect(bounds).toAlignedRect();
        kept.picture = QImage(kept.pixels.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        kept.picture.fill(Qt::transparent);
        QPainter picture(&kept.picture);
        picture.setRenderHint(QPainter::Antialiasing);
        picture.setTransform(scale * QTransform::fromTranslate(-kept.pixels.left(), -kept.pixels.top()));
        for (const Shape& shape : shapes) drawShape(picture, shape, 1);
        ++kept.made;
    }
    painter.save();
    painter.resetTransform();
    // What is left is the device's own pixel ratio: undone, the picture's
    // pixels are the device's, and it is copied, not resampled.
    painter.setWorldTransform(painter.deviceTransform().inverted());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setOpacity(opacity);
    painter.drawImage(QPointF(whole + kept.pixels.topLeft()), kept.picture);
    painter.restore();
}

// Wide strokes cost the raster engine by the pixel they cover, and a faint
// glow loses nothing the eye would see when drawn at half the resolution and
// enlarged smoothly: its edges soften by a pixel. Only the band the soft
// shapes cover is worked and laid on.
void drawSoft(QPainter& painter, const QRectF& area, const Frame& frame,
              const std::function<void(QPainter&, QImage&)>& draw) {
    QRectF bounds;
    for (const Shape& shape : frame.shapes) {
        if (!shape.soft) continue;
        const double pad = shape.width / 2 + 1;
        bounds |= shape.path.boundingRect().adjusted(-pad, -pad, pad, pad);
    }
    bounds &= area;
    if (bounds.isEmpty()) return;
    const QRect whole = bounds.toAlignedRect();
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double scale = std::max(1e-3, 0.5 * dpr * std::sqrt(std::abs(painter.worldTransform().determinant())));
    const QSize pixels(std::max(1, int(std::ceil(whole.width() * scale))),
                       std::max(1, int(std::ceil(whole.height() * scale))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter offscreen(&image);
        offscreen.scale(scale, scale);
        offscreen.translate(-QPointF(whole.topLeft()));
        draw(offscreen, image);
    }
    painter.save();
    painter.setOpacity(1);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(whole.topLeft(), QSizeF(pixels.width() / scale, pixels.height() / scale)), image);
    painter.restore();
}

}  // namespace

QList<QColor> colours(const std::optional<ArtworkPalette>& palette) {
    if (palette && !palette->colors.isEmpty()) return palette->colors;
    return {Palette::accent(), Palette::purple(), Palette::pink()};
}

double sceneTime(double d, bool playing) { return std::fmod(d, 10000.0) * (playing ? 1.0 : 0.25); }

Moment moment(const MusicBeat& beat, double d, bool playing, bool frozen) {
    Moment m;
    m.t = sceneTime(d, playing);
    if (!playing) return m;
    m.level = frozen ? MusicBeat::level(0, -std::numeric_limits<double>::infinity(), std::nullopt, d, true)
                     : beat.level(d, true);
    return m;
}

std::vector<double> steps(double a, double b, double s) {
    std::vector<double> out;
    if (s == 0 || (b - a) / s < 0) return out;
    const long last = long(std::floor((b - a) / s));
    out.reserve(std::size_t(last) + 1);
    for (long k = 0; k <= last; ++k) out.push_back(a + double(k) * s);
    return out;
}

Frame aurora(const Layout& layout, double t, double level, const QList<QColor>& c) {
    Frame frame;
    const double W = layout.size.width();
    const double H = layout.size.height();
    const double alpha = 0.38 + 0.3 * level;
    for (int i = 0; i < 3; ++i) {
        QPainterPath path(QPointF(0, H));
        int points = 1;
        for (double x : steps(0, W, 12)) {
            const double u = W > 0 ? x / W : 0;
            path.lineTo(x, (0.22 + 0.11 * i) * H + 0.1 * H * std::sin(5 * u + 0.25 * t + 2 * i) +
                               0.035 * H * std::sin(13 * u - 0.4 * t));
            ++points;
        }
        for (double x : steps(W, 0, -12)) {
            const double u = W > 0 ? x / W : 0;
            path.lineTo(x, (0.5 + 0.08 * i) * H + 0.07 * H * std::sin(4 * u + 0.18 * t + i));
            ++points;
        }
        path.closeSubpath();
        frame.points += points;
        frame.shapes.append({path, QBrush(at(c, i)), alpha, 0});
    }
    return frame;
}

Frame waves(const Layout& layout, double t, double level, const QList<QColor>& c) {
    Frame frame;
    const double W = layout.size.width();
    const double H = layout.size.height();
    const double a = (0.025 + 0.06 * level) * H;
    for (int i = 0; i < 9; ++i) {
        const double base = (0.6 + 0.035 * i) * H;
        const double ai = (1 - 0.07 * i) * a;
        QPainterPath path;
        bool first = true;
        for (double x : steps(0, W, 8)) {
            const double u = W > 0 ? x / W : 0;
            const QPointF p(x, base + ai * std::sin(9 * u + 1.1 * t + 0.6 * i) + 0.4 * ai * std::sin(23 * u - 1.7 * t));
            if (first)
                path.moveTo(p);
            else
                path.lineTo(p);
            first = false;
            ++frame.points;
        }
        frame.shapes.append({path, QBrush(at(c, i)), 0.18, 14, true, true});
        frame.shapes.append({path, QBrush(at(c, i)), 0.85, 2.5, false, true});
    }
    return frame;
}

Frame contours(const Layout& layout, double t, double level, const QList<QColor>& c) {
    Frame frame;
    const double W = layout.size.width();
    const double H = layout.size.height();
    const double rMax = 0.7 * std::sqrt(W * W + H * H);
    double r = 0.62 * layout.side;
    if (!(rMax > r)) return frame;
    const double g = std::max(14.0, 0.07 * layout.side);
    const double b = 0.6 * g * level;
    const std::vector<double> thetas = steps(0, 2 * kPi + 0.05, 0.04);
    for (int i = 0; r < rMax; ++i, r += g) {
        const double o = b * std::sin(0.9 * i - 3 * t);
        QPainterPath path;
        bool first = true;
        for (double theta : thetas) {
            const double rho =
                r * (1 + 0.06 * std::sin(3 * theta + 0.5 * t + 0.01 * r) + 0.03 * std::sin(5 * theta - 0.7 * t)) + o;
            const QPointF p(layout.centre.x() + 1.25 * rho * std::cos(theta),
                            layout.centre.y() + rho * std::sin(theta));
            if (first)
                path.moveTo(p);
            else
                path.lineTo(p);
            first = false;
        }
        path.closeSubpath();
        frame.points += int(thetas.size());
        ++frame.rings;
        frame.shapes.append({path, QBrush(at(c, i)), 0.55, i % 4 == 0 ? 2.0 : 1.0, false, true});
    }
    return frame;
}

Frame orbit(const Layout& layout, double t, double level, const QList<QColor>& c) {
    Frame frame;
    for (int i = 0; i < 360; ++i) {
        const int k = i % 6;
        const int m = i % 3;
        const double a = (0.25 - 0.03 * k) * t * (1 + level) + 2.399 * i;
        const double R = (0.66 + 0.1 * k) * layout.side;
        const double D = (0.012 + 0.006 * m) * layout.side * (1 + 0.8 * level);
        const QPointF centre(layout.centre.x() + 1.6 * R * std::cos(a), layout.centre.y() + 0.4 * R * std::sin(a));
        QPainterPath path;
        path.addEllipse(centre, D / 2, D / 2);
        frame.shapes.append({path, QBrush(at(c, i)), std::sin(a) > 0 ? 0.95 : 0.35, 0});
        ++frame.dots;
    }
    return frame;
}

Frame synthwave(const Layout& layout, double t, double level, const QList<QColor>& c) {
    Frame frame;
    const double W = layout.size.width();
    const double H = layout.size.height();
    const double cx = layout.centre.x();
    const double yh = std::min(0.8 * H, layout.centre.y() + 0.62 * layout.side);
    const double R = (0.85 + 0.06 * level) * layout.side;

    QPainterPath sun;
    sun.moveTo(cx - R, yh);
    sun.arcTo(QRectF(cx - R, yh - R, 2 * R, 2 * R), 180, -180);
    sun.closeSubpath();
    QLinearGradient gradient(QPointF(cx, yh - R), QPointF(cx, yh));
    gradient.setColorAt(0, c.size() == 1 ? at(c, 0) : at(c, 1));
    gradient.setColorAt(1, at(c, 0));
    frame.shapes.append({sun, QBrush(gradient), 1, 0});

    for (int k = 0; k < 5; ++k) {
        QPainterPath bar;
        bar.addRect(QRectF(cx - R, yh - (0.08 + 0.1 * k) * R, 2 * R, (5 - k) * 0.025 * R));
        frame.shapes.append({bar, QBrush(Qt::black), 1, 0});
    }
    QPainterPath ground;
    ground.addRect(QRectF(0, yh, W, H - yh));
    frame.shapes.append({ground, QBrush(Qt::black), 1, 0});

    const QColor grid = at(c, 2);
    const double gridOpacity = 0.55 + 0.4 * level;
    for (int k = -24; k <= 24; ++k)
        strokeLine(frame, QPointF(cx + 0.012 * k * W, yh), QPointF(cx + 0.09 * k * W, H), grid, gridOpacity, 1.2, true);
    for (int j = 0; j < 14; ++j) {
        const double v = std::fmod(j + 0.8 * t, 14.0) / 14.0;
        const double y = yh + (H - yh) * std::pow(v, 2.2);
        strokeLine(frame, QPointF(0, y), QPointF(W, y), grid, gridOpacity, 1.2);
    }
    return frame;
}

Frame build(LockScreenStyle style, const Layout& layout, double t, double level, const QList<QColor>& c) {
    const LockStyle::SceneBuilder scene = LockStyle::of(style).scene;
    return (scene ? scene : synthwave)(layout, t, level, c);
}

void paint(QPainter& painter, LockScreenStyle style, const Layout& layout, double t, double level,
           const QList<QColor>& c, Kept* kept) {
    Kept once;
    Kept& still = kept ? *kept : once;
    const QRectF area(QPointF(0, 0), layout.size);
    const Frame frame = build(style, layout, t, level, c);
    // A scene of plain lines only (waves, contours) is drawn with its black
    // in bands of rows, each laid on once.
    if (!frame.shapes.isEmpty() && PolylineStroke::canPaintOnBlack(painter, area)) {
        QList<PolylineStroke::Stroke> soft;
        QList<PolylineStroke::Stroke> sharp;
        bool lines = true;
        for (const Shape& shape : frame.shapes) {
            std::optional<PolylineStroke::Stroke> stroke;
            if (shape.line && shape.width > 0 && shape.brush.style() == Qt::SolidPattern)
                stroke = PolylineStroke::fromPath(shape.path, shape.brush.color(), shape.opacity, shape.width);
            if (!stroke) {
                lines = false;
                break;
            }
            (shape.soft ? soft : sharp).append(std::move(*stroke));
        }
        if (lines) {
            PolylineStroke::paintOnBlack(painter, area, soft, sharp);
            return;
        }
    }
    painter.fillRect(area, Qt::black);
    // Shapes in order; each run of plain polyline strokes goes to
    // `lines(strokes)` in one call, each run of still shapes of one opacity
    // to their kept picture.
    const auto drawShapes = [&frame, &still](
                                QPainter& p, bool soft,
                                const std::function<void(QPainter&, const QList<PolylineStroke::Stroke>&)>& lines) {
        p.setRenderHint(QPainter::Antialiasing);
        QList<PolylineStroke::Stroke> run;
        QList<Shape> stills;  // at opacity 1, laid on at `stillOpacity`
        double stillOpacity = 1;
        const auto flush = [&] {
            if (!run.isEmpty()) lines(p, run);
            run.clear();
            if (!stills.isEmpty()) layStill(p, stills, stillOpacity, still);
            stills.clear();
        };
        for (const Shape& shape : frame.shapes) {
            if (shape.soft != soft) continue;
            if (shape.still) {
                if (!run.isEmpty() || (!stills.isEmpty() && stillOpacity != shape.opacity)) flush();
                stillOpacity = shape.opacity;
                stills.append(shape);
                stills.back().opacity = 1;
                continue;
            }
            if (!stills.isEmpty()) flush();
            if (shape.line && shape.width > 0 && shape.brush.style() == Qt::SolidPattern) {
                if (auto stroke =
                        PolylineStroke::fromPath(shape.path, shape.brush.color(), shape.opacity, shape.width)) {
                    run.append(std::move(*stroke));
                    continue;
                }
            }
            flush();
            drawShape(p, shape, shape.opacity);
        }
        flush();
    };
    painter.save();
    drawSoft(painter, area, frame, [&drawShapes](QPainter& p, QImage& image) {
        drawShapes(p, true, [&image](QPainter& on, const QList<PolylineStroke::Stroke>& strokes) {
            PolylineStroke::draw(image, on.deviceTransform(), strokes);
        });
    });
    const auto drawSharp = [&drawShapes, &area](QPainter& p) {
        drawShapes(p, false, [&area](QPainter& on, const QList<PolylineStroke::Stroke>& strokes) {
            PolylineStroke::paint(on, area, strokes);
        });
    };
    if (const double blur = LockStyle::of(style).sceneBlur; blur > 0)
        GaussianBlur::draw(painter, area, blur * layout.side, drawSharp);
    else
        drawSharp(painter);
    painter.restore();
}

}  // namespace MusicScene
