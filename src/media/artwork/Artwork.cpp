#include "media/artwork/Artwork.h"

#include "media/artwork/ArtworkImages.h"
#include "media/views/CoverTurn.h"
#include "model/media/CoverFlip.h"
#include "ui/FrameTime.h"
#include "ui/Palette.h"
#include "ui/Symbols.h"
#include "ui/paint/ContinuousRect.h"
#include "ui/paint/RowBands.h"
#include "ui/paint/TurnedImage.h"

#include <QPointer>

#include <cmath>

namespace {

// Device pixels per point where the painter draws now.
double deviceScale(const QPainter& painter) {
    const QTransform m = painter.deviceTransform();
    return std::max(1e-3, std::hypot(m.m11(), m.m12()));
}

}  // namespace

Artwork::Artwork(std::optional<QUrl> url, double side, double radius, bool flips, ArtworkImages& covers,
                 CoverFlip& flip, Clock& clock, QObject* parent)
    : QObject(parent),
      m_url(std::move(url)),
      m_side(side),
      m_radius(radius),
      m_flips(flips),
      m_covers(covers),
      m_flip(flip),
      m_clock(clock) {
    connect(&m_covers, &ArtworkImages::imagesChanged, this, [this](const QList<QUrl>& urls) {
        const bool mine = m_url && urls.contains(*m_url);
        const bool old = m_flips && m_flip.startedAt() && m_flip.outgoing() && urls.contains(*m_flip.outgoing());
        if (mine || old) emit changed();
    });
    connect(&m_flip, &CoverFlip::changed, this, [this] {
        if (!m_flips) return;
        keepFramesComing();
        emit changed();
    });
}

Artwork::~Artwork() { m_frames.cancel(); }

void Artwork::setUrl(const std::optional<QUrl>& url) {
    if (url == m_url) return;
    m_url = url;
    ask();
    emit changed();
}

void Artwork::setSide(double side) {
    if (side == m_side) return;
    m_side = side;
    m_faces[0] = m_faces[1] = {};
    emit changed();
}

void Artwork::setRadius(double radius) {
    if (radius == m_radius) return;
    m_radius = radius;
    m_faces[0] = m_faces[1] = {};
    emit changed();
}

void Artwork::setFlips(bool flips) {
    if (flips == m_flips) return;
    m_flips = flips;
    keepFramesComing();
    emit changed();
}

void Artwork::setShown(bool shown) {
    if (shown == m_shown) return;
    m_shown = shown;
    ask();
    keepFramesComing();
}

void Artwork::ask() {
    if (m_shown && m_url) m_covers.load(*m_url);
}

void Artwork::keepFramesComing() {
    const bool wanted = m_shown && isAnimating(FrameTime::now(m_clock));
    if (wanted && m_frames.isCancelled()) {
        QPointer<Artwork> self(this);
        m_frames = m_clock.every(kFrameInterval, [self] {
            if (!self) return;
            emit self->changed();
            // The last frame (p = 1) has been asked for; stop after it.
            if (!self->isAnimating(FrameTime::now(self->m_clock))) self->m_frames.cancel();
        });
    } else if (!wanted && !m_frames.isCancelled()) {
        m_frames.cancel();
    }
}

std::optional<double> Artwork::turnProgress(double t) const {
    if (!m_flips || !m_flip.startedAt()) return std::nullopt;
    return CoverTurn::progress(t - FrameTime::of(*m_flip.startedAt()));
}

bool Artwork::isAnimating(double t) const {
    return m_flips && m_flip.startedAt() && t < FrameTime::of(*m_flip.startedAt()) + CoverTurn::kDuration;
}

void Artwork::paint(QPainter& painter, QPointF origin, double t) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QRectF square(origin, QSizeF(m_side, m_side));
    const int pixels = std::max(1, int(std::ceil(m_side * deviceScale(painter))));
    if (const auto p = turnProgress(t))
        turning(painter, square, *p, pixels);
    else
        face(painter, square, m_url, pixels);
    painter.restore();
}

void Artwork::face(QPainter& painter, const QRectF& square, const std::optional<QUrl>& cover, int pixels) const {
    const QImage& image = faceImage(cover, pixels);
    // Placed pixel for pixel, the face is copied. Scaled (the cross-fade), it
    // is drawn span by span, and in bands that stays on this thread
    // (RowBands). Turned in perspective (only where the painter itself is
    // not a plain scale, see TurnedImage), each of its pixels costs far more
    // than the hand-off to Qt's pool, while every band would repeat the
    // turn's setup: measured, the face then costs more in bands than whole.
    const QTransform m = painter.deviceTransform();
    const bool placed = m.type() <= QTransform::TxScale && std::abs(m.m11() * m_side - pixels) < 1e-6 &&
                        std::abs(m.m22() * m_side - pixels) < 1e-6;
    if (placed || m.type() == QTransform::TxProject)
        painter.drawImage(square, image);
    else
        RowBands::paint(painter, square, [&](int) { painter.drawImage(square, image); });
}

void Artwork::icon(QPainter& painter, const QRectF& square) const {
    Symbols::draw(painter, QStringLiteral("music.note"), square.center(), m_side * 0.4,
                  Palette::withOpacity(Palette::text(), 0.45));
}

void Artwork::turning(QPainter& painter, const QRectF& square, double p, int pixels) const {
    const CoverTurn turn = CoverTurn::at(m_flip.style(), m_flip.direction(), m_side, p);
    switch (m_flip.style()) {
    case CoverStyle::flip: flipping(painter, square, turn, pixels); break;
    case CoverStyle::crossfade: dissolving(painter, square, turn, pixels); break;
    case CoverStyle::slide: sliding(painter, square, turn, pixels); break;
    }
}

void Artwork::flipping(QPainter& painter, const QRectF& square, const CoverTurn& turn, int pixels) const {
    const auto draw = [&](const CoverTurn::Face& f, const std::optional<QUrl>& cover) {
        if (!f.drawn) return;
        // Edge-on, a face covers no area at all.
        if (std::abs(std::cos(f.angle * M_PI / 180)) < 1e-6) return;
        if (TurnedImage::draw(painter, faceImage(cover, pixels), square, f.angle, m_side / CoverTurn::kPerspective))
            return;
        painter.save();
        painter.setTransform(CoverTurn::perspective(f.angle, m_side, square.center()), true);
        face(painter, square, cover, pixels);
        painter.restore();
    };
    draw(turn.outgoing, m_flip.outgoing());
    draw(turn.incoming, m_url);
}

void Artwork::dissolving(QPainter& painter, const QRectF& square, const CoverTurn& turn, int pixels) const {
    const auto draw = [&](const CoverTurn::Face& f, const std::optional<QUrl>& cover) {
        if (!f.drawn || f.opacity <= 0) return;
        painter.save();
        painter.setOpacity(painter.opacity() * f.opacity);
        const QPointF c = square.center();
        painter.translate(c);
        painter.scale(f.scale, f.scale);
        painter.translate(-c);
        face(painter, square, cover, pixels);
        painter.restore();
    };
    draw(turn.outgoing, m_flip.outgoing());
    draw(turn.incoming, m_url);
}

void Artwork::sliding(QPainter& painter, const QRectF& square, const CoverTurn& turn, int pixels) const {
    // Both faces go into a layer, cut to the rounded square with a smooth
    // edge (a clip would leave it jagged).
    QImage layer(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter inner(&layer);
    inner.setRenderHint(QPainter::Antialiasing, true);
    const double perPoint = pixels / m_side;
    if (turn.outgoing.drawn)
        inner.drawImage(QPointF(turn.outgoing.offset * perPoint, 0), faceImage(m_flip.outgoing(), pixels));
    if (turn.incoming.drawn) inner.drawImage(QPointF(turn.incoming.offset * perPoint, 0), faceImage(m_url, pixels));
    // A composition mode acts only where something is drawn, so what lies
    // outside the rounded square is drawn to be taken away.
    inner.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    inner.scale(perPoint, perPoint);
    QPainterPath outside;
    outside.addRect(QRectF(-1, -1, m_side + 2, m_side + 2));
    inner.fillPath(outside.subtracted(ContinuousRect::path(QRectF(0, 0, m_side, m_side), m_radius)), Qt::black);
    inner.end();
    // Blended row by row; in bands that stays on this thread (RowBands).
    RowBands::paint(painter, square, [&](int) { painter.drawImage(square, layer); });
}

const QImage& Artwork::faceImage(const std::optional<QUrl>& cover, int pixels) const {
    const std::optional<QImage> image = cover ? m_covers.image(*cover) : std::nullopt;
    const qint64 source = image && !image->isNull() ? image->cacheKey() : 0;
    for (const Face& f : m_faces)
        if (!f.image.isNull() && f.source == source && f.image.width() == pixels) return f.image;

    Face& slot = m_faces[m_nextFace];
    m_nextFace = (m_nextFace + 1) % 2;
    slot.source = source;
    slot.image = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    slot.image.fill(Qt::transparent);
    QPainter painter(&slot.image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.scale(pixels / m_side, pixels / m_side);
    const QRectF square(0, 0, m_side, m_side);
    const QPainterPath outline = ContinuousRect::path(square, m_radius);
    painter.fillPath(outline, Palette::withOpacity(Qt::white, 0.1));
    if (!source) {
        icon(painter, square);
        return slot.image;
    }
    // Scaled to fill and cropped about its centre, clipped to the outline
    // (a brush keeps the rounded edge smooth where a clip would not).
    const int crop = std::min(image->width(), image->height());
    const QImage fit = image->copy((image->width() - crop) / 2, (image->height() - crop) / 2, crop, crop)
                           .scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QBrush brush(fit);
    brush.setTransform(QTransform::fromScale(m_side / pixels, m_side / pixels));
    painter.fillPath(outline, brush);
    return slot.image;
}
