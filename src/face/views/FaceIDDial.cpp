#include "face/views/FaceIDDial.h"

#include "ui/Easing.h"
#include "ui/Palette.h"
#include "ui/Symbols.h"

#include <QBrush>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kShimmerSpeed = 0.55;  // turns a second
constexpr double kShimmerReach = 9;     // its light fades over a ninth of a turn
constexpr double kGlyphShare = 0.34;
constexpr double kPulseDepth = 0.035;
constexpr double kPulseSpeed = 2.1;  // radians a second
constexpr double kDone = 0.999;      // from here on the symbol stands still in the accent
constexpr double kOutlineOpacity = 0.12;

QColor blend(const QColor& a, const QColor& b, double p) {
    return QColor::fromRgbF(float(Easing::mix(a.redF(), b.redF(), p)), float(Easing::mix(a.greenF(), b.greenF(), p)),
                            float(Easing::mix(a.blueF(), b.blueF(), p)));
}

// A disc filling a square of `side` pixels, opaque inside and antialiased
// at its rim; the last one made is kept. Main thread only.
const QImage& circleMask(int side) {
    static QImage mask;
    if (mask.width() != side) {
        mask = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF(0, 0, side, side));
    }
    return mask;
}

}  // namespace

void FaceIDDial::Springs::follow(int filled, int tickCount, double changedAt) {
    tickCount = std::max(tickCount, 1);
    if (m_filled < 0 || int(m_ticks.size()) != tickCount) {
        m_ticks.assign(std::size_t(tickCount), Tick{});
        for (int i = 0; i < tickCount; ++i) m_ticks[std::size_t(i)].from = m_ticks[std::size_t(i)].to = i < filled;
        m_filled = filled;
        return;
    }
    if (filled == m_filled) return;
    for (int i = 0; i < tickCount; ++i) {
        Tick& tick = m_ticks[std::size_t(i)];
        const double target = i < filled ? 1 : 0;
        if (tick.to == target) continue;
        // From wherever the tick was when the count changed, a spring still
        // under way included.
        tick = Tick{fill(i, changedAt), target, changedAt};
    }
    m_filled = filled;
}

double FaceIDDial::Springs::fill(int index, double t) const {
    if (index < 0 || index >= int(m_ticks.size())) return 0;
    const Tick& tick = m_ticks[std::size_t(index)];
    if (tick.from == tick.to) return tick.to;
    return Easing::mix(tick.from, tick.to, Easing::spring(t - tick.at, kSpringResponse, kSpringDamping));
}

bool FaceIDDial::Springs::moving(double t) const {
    return std::any_of(m_ticks.begin(), m_ticks.end(), [t](const Tick& tick) {
        return tick.from != tick.to && !Easing::springSettled(t - tick.at, kSpringResponse, kSpringDamping);
    });
}

FaceIDDial::FaceIDDial(double progress, std::optional<QImage> preview, int tickCount)
    : m_progress(std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0),
      m_preview(std::move(preview)),
      m_tickCount(std::max(tickCount, 1)) {}

int FaceIDDial::filled(double progress, int tickCount) {
    const double p = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
    // std::round takes halves away from zero.
    return int(std::round(std::max(tickCount, 1) * p));
}

double FaceIDDial::shimmer(int index, int tickCount, double t) {
    const double turns = t * kShimmerSpeed;
    const double phase = turns - std::floor(turns);
    const double d0 = std::abs(double(index) / std::max(tickCount, 1) - phase);
    const double d = std::min(d0, 1 - d0);
    return 0.5 + 0.5 * std::max(0.0, 1 - kShimmerReach * d);
}

double FaceIDDial::glyphScale(double progress, double t) {
    if (progress >= kDone) return 1;
    return 1 + kPulseDepth * std::sin(kPulseSpeed * t);
}

FaceIDDial::Layout FaceIDDial::layout(double side, double t, const Springs* springs) const {
    Layout l;
    const int shown = filled();
    l.ticks.reserve(std::size_t(m_tickCount));
    const double radius = side / 2 - kTickInset;
    for (int i = 0; i < m_tickCount; ++i) {
        // 1 filled, 0 not; on the way, the spring's overshoot lengthens the
        // tick, while its colour and opacity stop at the filled look.
        const double f = springs ? springs->fill(i, t) : (i < shown ? 1 : 0);
        const double c = std::clamp(f, 0.0, 1.0);
        Tick tick;
        tick.angle = 360.0 * i / m_tickCount;
        tick.radius = radius;
        tick.height = Easing::mix(kUnfilledHeight, kFilledHeight, f);
        tick.colour = c >= 1   ? Palette::accent()
                      : c <= 0 ? Palette::text()
                               : blend(Palette::text(), Palette::accent(), c);
        const double unfilled = c >= 1 ? 0 : kUnfilledOpacity * shimmer(i, m_tickCount, t);
        tick.opacity = Easing::mix(unfilled, 1, c);
        l.ticks.push_back(tick);
    }
    const double inset = kPictureMargin / 2;
    l.face = QRectF(inset, inset, std::max(0.0, side - kPictureMargin), std::max(0.0, side - kPictureMargin));
    l.showsPicture = m_preview && !m_preview->isNull();
    l.glyphPoints = kGlyphShare * side * glyphScale(m_progress, t);
    l.glyphColour = m_progress >= kDone ? Palette::accent() : Palette::text();
    return l;
}

void FaceIDDial::paint(QPainter& painter, const QSizeF& size, double t, const Springs* springs) const {
    const double side = std::min(size.width(), size.height());
    if (!(side > 0)) return;
    const Layout l = layout(side, t, springs);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate((size.width() - side) / 2, (size.height() - side) / 2);

    if (l.showsPicture) {
        paintMirrored(painter, *m_preview, l.face);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Palette::withOpacity(Palette::text(), kOutlineOpacity), 1));
        painter.drawEllipse(l.face);
    } else {
        Symbols::draw(painter, QStringLiteral("faceid"), l.face.center(), l.glyphPoints, l.glyphColour, QFont::Light);
    }

    // Each tick stands at twelve o'clock, its centre `radius` above the
    // dial's, and is turned about the dial's centre (Qt turns clockwise).
    // Each is a fill of its own: small enough for Qt to fill it on this
    // thread (see RowBands).
    const QPointF centre(side / 2, side / 2);
    for (const Tick& tick : l.ticks) {
        if (tick.opacity <= 0) continue;
        QColor colour = tick.colour;
        colour.setAlphaF(float(std::clamp(tick.opacity, 0.0, 1.0)));
        const double h = std::max(tick.height, 0.0);
        const double r = kTickWidth / 2;
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(-r, -tick.radius - h / 2, kTickWidth, h), r, std::min(r, h / 2));
        QTransform turn;
        turn.translate(centre.x(), centre.y());
        turn.rotate(tick.angle);
        painter.fillPath(turn.map(capsule), colour);
    }
    painter.restore();
}

void FaceIDDial::paintMirrored(QPainter& painter, const QImage& image, const QRectF& square) {
    if (image.isNull() || square.isEmpty()) return;
    // The circle's picture is made at the device's pixels, turned, scaled
    // and cut to the circle in one go, and then laid on as it is: sampling
    // the camera's frame under the circle's antialiased edge on every frame
    // costs several times as much.
    const double dpr = std::max(std::abs(painter.deviceTransform().m11()), 1e-3);
    const int side = std::max(1, int(std::ceil(square.width() * dpr)));
    // The dial repaints at the display's pace and the camera's pictures come
    // a few times slower: the last one made is kept. Main thread only.
    struct Kept {
        qint64 key = 0;
        QImage picture;
    };
    static Kept kept;
    if (kept.key != image.cacheKey() || kept.picture.width() != side) {
        kept.key = image.cacheKey();
        kept.picture = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&kept.picture);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        const double scale = side / std::min<double>(image.width(), image.height());
        p.save();
        p.translate(side / 2.0, side / 2.0);
        p.scale(-scale, scale);
        // A camera's frame is opaque: read as such, it takes Qt's quick path.
        const QImage opaque =
            image.format() == QImage::Format_ARGB32
                ? QImage(image.constBits(), image.width(), image.height(), image.bytesPerLine(), QImage::Format_RGB32)
                : image;
        p.drawImage(QPointF(-image.width() / 2.0, -image.height() / 2.0), opaque);
        p.restore();
        // Then only the circle is kept: its inside as it is, its rim by how
        // much of each pixel it covers, the corners cleared (a picture's
        // blend, much quicker than cutting along the circle's edge).
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(QPointF(0, 0), circleMask(side));
    }
    kept.picture.setDevicePixelRatio(side / square.width());
    painter.drawImage(square.topLeft(), kept.picture);
}
