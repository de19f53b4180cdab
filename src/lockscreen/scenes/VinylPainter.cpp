#include "lockscreen/scenes/VinylPainter.h"

#include "lockscreen/LockScreenArtwork.h"
#include "ui/paint/ContinuousRect.h"
#include "ui/paint/RowBands.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <tuple>

namespace {

// Device pixels per point where `painter` draws now (turns aside).
double vinylDeviceScale(const QPainter& painter) {
    const QTransform m = painter.deviceTransform();
    return std::max(1e-3, std::hypot(m.m11(), m.m12()));
}

QColor grey(double g, double opacity = 1) { return QColor::fromRgbF(float(g), float(g), float(g), float(opacity)); }

// A clear picture covering `area` (points) at `scale`, and a painter on it
// that draws in those points.
QImage layerFor(const QRectF& area, double scale) {
    QImage image(std::max(1, int(std::ceil(area.width() * scale))), std::max(1, int(std::ceil(area.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void beginLayer(QPainter& p, const QRectF& area, double scale) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.scale(scale, scale);
    p.translate(-area.topLeft());
}

// A painter on nothing that only tells GaussianBlur::render the scale.
struct ScaleProbe {
    explicit ScaleProbe(double scale) : image(1, 1, QImage::Format_ARGB32_Premultiplied), painter(&image) {
        painter.scale(scale, scale);
    }
    QImage image;
    QPainter painter;
};

// Draws what `draw` draws except over `hole` (in the painter's present,
// unturned coordinates), where something opaque will cover it: a large
// blurred picture then costs only the pixels that show. The rest of `area`
// is drawn in up to four pieces, the rows above and below the hole and the
// columns beside it, each clipped to a plain rectangle: a clip of several
// rectangles multiplies the spans of every row, which sends even a band of
// rows to Qt's thread pool.
void vinylAround(QPainter& painter, const QRectF& area, const QRectF& hole, const std::function<void()>& draw) {
    const QRect outer = area.toAlignedRect().adjusted(-1, -1, 1, 1);
    const QRect inner(QPoint(int(std::ceil(hole.left())), int(std::ceil(hole.top()))),
                      QPoint(int(std::floor(hole.right())) - 1, int(std::floor(hole.bottom())) - 1));
    if (inner.isEmpty()) {
        draw();
        return;
    }
    // The region the hole leaves of the outer rectangle, as rectangles that do not overlap.
    const QRect cut = inner & outer;
    if (cut.isEmpty()) {
        painter.save();
        painter.setClipRect(outer, Qt::IntersectClip);
        draw();
        painter.restore();
        return;
    }
    const QRect pieces[] = {
        QRect(QPoint(outer.left(), outer.top()), QPoint(outer.right(), cut.top() - 1)),
        QRect(QPoint(outer.left(), cut.bottom() + 1), QPoint(outer.right(), outer.bottom())),
        QRect(QPoint(outer.left(), cut.top()), QPoint(cut.left() - 1, cut.bottom())),
        QRect(QPoint(cut.right() + 1, cut.top()), QPoint(outer.right(), cut.bottom())),
    };
    for (const QRect& piece : pieces) {
        if (piece.isEmpty()) continue;
        painter.save();
        painter.setClipRect(piece, Qt::IntersectClip);
        draw();
        painter.restore();
    }
}

// The part of `image` (covering `area`, points at `scale`) that holds
// anything within `half` (pixel columns from..to), and where it lies.
std::pair<QRectF, QImage> vinylCrop(const QImage& image, const QRectF& area, double scale, int from, int to) {
    int left = to, right = from - 1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = from; x < to; ++x) {
            if (!qAlpha(line[x])) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    if (right < left) return {QRectF(), QImage()};
    const QRect cut(QPoint(left, top), QPoint(right, bottom));
    return {QRectF(area.left() + cut.left() / scale, area.top() + cut.top() / scale, cut.width() / scale,
                   cut.height() / scale),
            image.copy(cut)};
}

}  // namespace

bool VinylPainter::keeps(double diameter, double scale) const {
    return m_layers && m_layers->diameter == diameter && m_layers->scale == scale;
}

void VinylPainter::build(double side, double scale) {
    Layers l;
    const double d = 1.4 * side, r = d / 2;
    l.diameter = d;
    l.scale = scale;
    const ScaleProbe probe(scale);

    // The disc: its shadow reaches 3σ of a 24-point blur below an 8-point drop.
    const double shadowReach = GaussianBlur::reach(24) + 8;
    l.discArea = QRectF(-r - shadowReach, -r - shadowReach, d + 2 * shadowReach, d + 2 * shadowReach);
    const QRectF circle(-r, -r, d, d);
    const double blurReach = GaussianBlur::reach(24);
    l.shadowArea = circle.adjusted(-blurReach, -blurReach, blurReach, blurReach);
    l.shadow = layerFor(l.shadowArea, scale);
    {
        QPainter p(&l.shadow);
        beginLayer(p, l.shadowArea, scale);
        p.setOpacity(0.6);
        GaussianBlur::draw(p, circle, 24, [&](QPainter& q) {
            q.setPen(Qt::NoPen);
            q.setBrush(Qt::black);
            q.drawEllipse(circle);
        });
    }
    l.bodyArea = circle.adjusted(-1, -1, 1, 1);
    l.body = layerFor(l.bodyArea, scale);
    {
        QPainter p(&l.body);
        beginLayer(p, l.bodyArea, scale);
        QRadialGradient fill(QPointF(0, 0), r);
        fill.setColorAt(0, grey(0.09));
        fill.setColorAt(1, grey(0.03));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(circle);
        p.setBrush(Qt::NoBrush);
        for (int n = 0; n < VinylRecord::kGrooves; ++n) {
            p.setPen(QPen(grey(1, VinylRecord::grooveOpacity(n)), 0.8));
            const double g = VinylRecord::grooveDiameter(n, d) / 2;
            p.drawEllipse(QPointF(0, 0), g, g);
        }
        p.setPen(QPen(grey(1, 0.05), 1));
        p.drawEllipse(QPointF(0, 0), 0.2 * d, 0.2 * d);
    }
    // The disc with its shadow, for its glow. The shadow is taken under the
    // centre rather than dropped: the glow then needs no turning, and the
    // 8 points of a 0.6 shadow are lost in the glow's 17-point softness.
    QImage disc = layerFor(l.discArea, scale);
    {
        QPainter p(&disc);
        beginLayer(p, l.discArea, scale);
        p.drawImage(l.shadowArea, l.shadow);
        p.drawImage(l.bodyArea, l.body);
    }

    // The glow is a white shadow of everything the disc covers, its own shadow included.
    QImage silhouette = disc;
    {
        QPainter p(&silhouette);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(silhouette.rect(), Qt::white);
    }
    l.glow = GaussianBlur::render(probe.painter, l.discArea, VinylRecord::glowRadius(d),
                                  [&](QPainter& p) { p.drawImage(l.discArea, silhouette); });

    // The sheen: a band from the label's edge (0.18 d) to 0.02 d inside the
    // rim, white by the angle around the centre. On a y-down picture atan2
    // already counts clockwise.
    QImage sheen = layerFor(QRectF(-r, -r, d, d), scale);
    {
        const double inner = 0.18 * d, outer = 0.48 * d;
        const int w = sheen.width(), h = sheen.height();
        for (int y = 0; y < h; ++y) {
            auto* line = reinterpret_cast<QRgb*>(sheen.scanLine(y));
            const double py = (y + 0.5) / scale - r;
            for (int x = 0; x < w; ++x) {
                const double px = (x + 0.5) / scale - r;
                const double distance = std::hypot(px, py);
                const double cover = std::clamp((distance - inner) * scale + 0.5, 0.0, 1.0) *
                                     std::clamp((outer - distance) * scale + 0.5, 0.0, 1.0);
                if (cover <= 0) continue;
                const double degrees = std::atan2(py, px) * 180 / std::numbers::pi;
                const int a = int(std::lround(255 * cover * VinylRecord::sheenOpacity(degrees)));
                line[x] = qRgba(a, a, a, a);
            }
        }
        for (int half = 0; half < 2; ++half)
            std::tie(l.sheenAreas[half], l.sheens[half]) =
                vinylCrop(sheen, QRectF(-r, -r, d, d), scale, half * w / 2, half ? w : w / 2);
    }

    // The spindle and its one-point shadow.
    const double spindle = 0.025 * d / 2;
    l.spindleArea = QRectF(-spindle - 4, -spindle - 4, 2 * spindle + 8, 2 * spindle + 8);
    l.spindle = layerFor(l.spindleArea, scale);
    {
        QPainter p(&l.spindle);
        beginLayer(p, l.spindleArea, scale);
        const QRectF dot(-spindle, -spindle, 2 * spindle, 2 * spindle);
        p.setPen(Qt::NoPen);
        p.save();
        p.setOpacity(0.5);
        GaussianBlur::draw(p, dot, 1, [&](QPainter& q) {
            q.setPen(Qt::NoPen);
            q.setBrush(Qt::black);
            q.drawEllipse(dot);
        });
        p.restore();
        p.setBrush(grey(0.85));
        p.drawEllipse(dot);
    }

    // The tonearm, at rest, with its shadow; turned about the pivot per frame.
    const VinylRecord::Arm arm = VinylRecord::arm(d);
    const double armReach = GaussianBlur::reach(6);
    l.armArea = QRectF(0.69 * d, 0, 0.35 * d, 0.82 * d).adjusted(-armReach, -armReach, armReach + 3, armReach + 5);
    l.arm = layerFor(l.armArea, scale);
    {
        QPainter p(&l.arm);
        beginLayer(p, l.armArea, scale);
        const auto draw = [&](QPainter& q, const std::optional<QColor>& flat) {
            QPainterPath path(arm.start);
            path.lineTo(arm.bend);
            path.lineTo(arm.end);
            QLinearGradient metal(QPointF(0, 0), QPointF(0, d));
            metal.setColorAt(0, grey(0.9));
            metal.setColorAt(1, grey(0.55));
            q.setBrush(Qt::NoBrush);
            q.setPen(QPen(flat ? QBrush(*flat) : QBrush(metal), arm.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            q.drawPath(path);
            q.setPen(Qt::NoPen);
            q.save();
            q.translate(arm.headCentre);
            q.rotate(arm.headTurn);
            const QRectF head(-arm.headSize.width() / 2, -arm.headSize.height() / 2, arm.headSize.width(),
                              arm.headSize.height());
            q.fillPath(ContinuousRect::path(head, arm.headRadius), flat.value_or(grey(0.75)));
            q.restore();
            q.setBrush(flat.value_or(grey(0.7)));
            q.drawEllipse(arm.pivot, arm.pivotDiameter / 2, arm.pivotDiameter / 2);
            q.setBrush(flat.value_or(grey(0.45)));
            q.drawEllipse(arm.pivot, arm.capDiameter / 2, arm.capDiameter / 2);
        };
        p.save();
        p.setOpacity(0.5);
        p.translate(3, 5);
        GaussianBlur::draw(p, QRectF(0.69 * d, 0, 0.35 * d, 0.82 * d), 6,
                           [&](QPainter& q) { draw(q, QColor(Qt::black)); });
        p.restore();
        draw(p, std::nullopt);
    }

    l.sleeveShadow = GaussianBlur::render(probe.painter, QRectF(0, 0, side, side), 30, [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.fillPath(ContinuousRect::path(QRectF(0, 0, side, side), 0.02 * side), Qt::black);
    });
    m_layers = std::move(l);
}

void VinylPainter::paint(QPainter& painter, const VinylRecord& record, QPointF centre, double t, double level,
                         LockScreenArtwork& artwork) {
    if (!(record.side > 0)) return;
    const double scale = vinylDeviceScale(painter);
    const double d = record.diameter();
    if (!keeps(d, scale)) build(record.side, scale);
    const Layers& l = *m_layers;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);

    // The sleeve, shifted left, with its shadow.
    const QRectF sleeve = record.sleeve(centre);
    painter.save();
    painter.setOpacity(painter.opacity() * 0.5);
    vinylAround(painter, QRectF(sleeve.topLeft() + QPointF(0, 10) + l.sleeveShadow.offset, l.sleeveShadow.size),
                sleeve.adjusted(0.02 * record.side, 0.02 * record.side, -0.02 * record.side, -0.02 * record.side),
                [&] { GaussianBlur::place(painter, l.sleeveShadow, sleeve.topLeft() + QPointF(0, 10)); });
    painter.restore();
    artwork.paint(painter, record.url, sleeve, 0.02 * record.side, true, t);

    // The turning disc: its glow under it, the label turning with it.
    const QRectF square = record.record(centre);
    const double grow = VinylRecord::discScale(level);
    const double angle = std::fmod(VinylRecord::turnAngle(record.track, t), 360.0);
    const auto turn = [&] {
        painter.translate(square.center());
        painter.scale(grow, grow);
        painter.rotate(angle);
    };
    // The opaque disc hides what lies under it: the square inside the
    // circle, which stays inside whatever the turn, is left out of the
    // glow and the shadow.
    const double inside = (d / 2 * grow - 2) / std::numbers::sqrt2;
    const QRectF hole(square.center() - QPointF(inside, inside), QSizeF(2 * inside, 2 * inside));
    if (level > 0) {
        const double reach = (d / 2 + GaussianBlur::reach(VinylRecord::glowRadius(d))) * grow + 60;
        vinylAround(painter, QRectF(square.center() - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach)), hole, [&] {
            painter.translate(square.center());
            painter.scale(grow, grow);
            painter.setOpacity(painter.opacity() * VinylRecord::glowOpacity(level));
            GaussianBlur::place(painter, l.glow, l.discArea.topLeft());
        });
    }
    // The shadow's drop turns with the disc: (0, 8) turned by the angle.
    const double radians = angle * std::numbers::pi / 180;
    const QPointF drop = QPointF(-8 * std::sin(radians), 8 * std::cos(radians)) * grow;
    const QRectF shadowOn(square.center() + drop + l.shadowArea.topLeft() * grow, l.shadowArea.size() * grow);
    vinylAround(painter, shadowOn, hole, [&] { RowBands::drawImage(painter, shadowOn, l.shadow); });
    RowBands::drawImage(painter, QRectF(square.center() + l.bodyArea.topLeft() * grow, l.bodyArea.size() * grow),
                        l.body);
    painter.save();
    turn();
    const double label = 0.36 * d;
    artwork.paint(painter, record.url, QRectF(-label / 2, -label / 2, label, label), 0.18 * d, false, t);
    RowBands::drawImage(painter, l.spindleArea, l.spindle);
    painter.restore();

    // The sheen stands still over the turning grooves.
    for (int half = 0; half < 2; ++half)
        RowBands::drawImage(painter, l.sheenAreas[half].translated(square.center()), l.sheens[half]);

    // The arm, turned about its pivot.
    painter.save();
    painter.translate(square.topLeft());
    const QPointF pivot = VinylRecord::arm(d).pivot;
    painter.translate(pivot);
    painter.rotate(record.armAngle(t));
    painter.translate(-pivot);
    RowBands::drawImage(painter, l.armArea, l.arm);
    painter.restore();

    painter.restore();
}
