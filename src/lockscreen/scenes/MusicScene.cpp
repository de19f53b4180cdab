#include "lockscreen/scenes/MusicScene.h"

#include "lockscreen/LockStyle.h"
#include "lockscreen/MusicBeat.h"
#include "ui/GaussianBlur.h"
#include "ui/Palette.h"
#include "ui/PolylineStroke.h"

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

void strokeLine(Frame& frame, QPointF from, QPointF to, const QColor& colour, double opacity, double width) {
    QPainterPath path(from);
    path.lineTo(to);
    frame.shapes.append({path, QBrush(colour), opacity, width});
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
        strokeLine(frame, QPointF(cx + 0.012 * k * W, yh), QPointF(cx + 0.09 * k * W, H), grid, gridOpacity, 1.2);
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
           const QList<QColor>& c) {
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
    // `lines(strokes)` in one call.
    const auto drawShapes = [&frame](
                                QPainter& p, bool soft,
                                const std::function<void(QPainter&, const QList<PolylineStroke::Stroke>&)>& lines) {
        p.setRenderHint(QPainter::Antialiasing);
        QList<PolylineStroke::Stroke> run;
        const auto flush = [&] {
            if (!run.isEmpty()) lines(p, run);
            run.clear();
        };
        for (const Shape& shape : frame.shapes) {
            if (shape.soft != soft) continue;
            if (shape.line && shape.width > 0 && shape.brush.style() == Qt::SolidPattern) {
                if (auto stroke =
                        PolylineStroke::fromPath(shape.path, shape.brush.color(), shape.opacity, shape.width)) {
                    run.append(std::move(*stroke));
                    continue;
                }
            }
            flush();
            p.setOpacity(shape.opacity);
            if (shape.width > 0) {
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(shape.brush, shape.width));
            } else {
                p.setPen(Qt::NoPen);
                p.setBrush(shape.brush);
            }
            p.drawPath(shape.path);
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
