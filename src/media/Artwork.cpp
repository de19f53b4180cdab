/*
 * Paints a square cover with rounded corners and, while a CoverFlip is under way, the change from
 * the outgoing cover to the new one. Setters store a value and emit changed(), upon which the
 * owner is expected to call paint() with a frame time. That time decides between a single face()
 * and turning(), which hands over to one of three transitions, each built from face() again.
 * Images come from the shared ArtworkImages, whose arrivals also lead to changed(). During a turn
 * a timer keeps emitting changed() until the turn's duration has passed.
 */
#include "media/Artwork.h"

#include "media/ArtworkImages.h"
#include "media/CoverTurn.h"
#include "model/CoverFlip.h"
#include "ui/ContinuousRect.h"
#include "ui/FrameTime.h"
#include "ui/Palette.h"
#include "ui/Symbols.h"

#include <QPointer>

#include <cmath>

namespace {

// Device pixels per point where the painter draws now.
double deviceScale(const QPainter& painter) {
    // The length of the transformed horizontal unit vector, so rotation does not disturb it: a
    // quarter turn at scale 2 has m11 = 0 and m12 = 2, which still gives 2.
    const QTransform m = painter.deviceTransform();
    return std::max(1e-3, std::hypot(m.m11(), m.m12()));
}

}  // namespace

// Construction requests no image; loading starts when setUrl() or setShown() reaches ask().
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
        // While a turn is recorded the outgoing cover is on screen too, so its late arrival also
        // needs a repaint.
        const bool old = m_flips && m_flip.startedAt() && m_flip.outgoing() && urls.contains(*m_flip.outgoing());
        if (mine || old) emit changed();
    });
    connect(&m_flip, &CoverFlip::changed, this, [this] {
        if (!m_flips) return;
        keepFramesComing();
        emit changed();
    });
}

// Ends the ticks along with the object; the timer's callback also holds a QPointer, which is null
// once the object is gone.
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
    emit changed();
}

void Artwork::setRadius(double radius) {
    if (radius == m_radius) return;
    m_radius = radius;
    emit changed();
}

void Artwork::setFlips(bool flips) {
    if (flips == m_flips) return;
    m_flips = flips;
    keepFramesComing();
    emit changed();
}

// Hiding stops the timer, and showing again requests the cover and resumes a turn still in
// progress. No changed() is emitted directly.
void Artwork::setShown(bool shown) {
    if (shown == m_shown) return;
    m_shown = shown;
    ask();
    keepFramesComing();
}

void Artwork::ask() {
    // A hidden artwork loads nothing; a URL set meanwhile is requested when it is shown.
    if (m_shown && m_url) m_covers.load(*m_url);
}

void Artwork::keepFramesComing() {
    const bool wanted = m_shown && isAnimating(FrameTime::now(m_clock));
    // A cancelled m_frames stands for "no timer running", so repeated calls during one turn do not
    // start a second one.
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

// No value means one still face is painted. Unlike isAnimating(), this does not compare the time
// with kDuration.
std::optional<double> Artwork::turnProgress(double t) const {
    if (!m_flips || !m_flip.startedAt()) return std::nullopt;
    return CoverTurn::progress(t - FrameTime::of(*m_flip.startedAt()));
}

bool Artwork::isAnimating(double t) const {
    // The end is exclusive: at exactly start plus kDuration the turn no longer counts as
    // animating.
    return m_flips && m_flip.startedAt() && t < FrameTime::of(*m_flip.startedAt()) + CoverTurn::kDuration;
}

void Artwork::paint(QPainter& painter, QPointF origin, double t) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QRectF square(origin, QSizeF(m_side, m_side));
    if (const auto p = turnProgress(t))
        turning(painter, square, *p);
    else
        face(painter, square, m_url);
    painter.restore();
}

void Artwork::face(QPainter& painter, const QRectF& square, const std::optional<QUrl>& cover) const {
    const QPainterPath outline = ContinuousRect::path(square, m_radius);
    // This faint ground is painted before the image is looked up, so it lies behind the icon and
    // shows through a transparent cover.
    painter.fillPath(outline, Palette::withOpacity(Qt::white, 0.1));
    const std::optional<QImage> image = cover ? m_covers.image(*cover) : std::nullopt;
    if (!image || image->isNull()) {
        icon(painter, square);
        return;
    }
    // Scaled to fill and cropped about its centre, clipped to the outline
    // (a brush keeps the rounded edge smooth where a clip would not).
    const int pixels = std::max(1, int(std::ceil(m_side * deviceScale(painter))));
    const QImage& fit = fitted(*image, pixels);
    QBrush brush(fit);
    // Maps image pixels to points, then moves them to the square's corner: a 120-pixel image on a
    // side of 60 is scaled by 0.5.
    brush.setTransform(QTransform::fromScale(m_side / fit.width(), m_side / fit.height()) *
                       QTransform::fromTranslate(square.x(), square.y()));
    painter.fillPath(outline, brush);
}

void Artwork::icon(QPainter& painter, const QRectF& square) const {
    Symbols::draw(painter, QStringLiteral("music.note"), square.center(), m_side * 0.4,
                  Palette::withOpacity(Palette::text(), 0.45));
}

void Artwork::turning(QPainter& painter, const QRectF& square, double p) const {
    const CoverTurn turn = CoverTurn::at(m_flip.style(), m_flip.direction(), m_side, p);
    switch (m_flip.style()) {
    case CoverStyle::flip: flipping(painter, square, turn); break;
    case CoverStyle::crossfade: dissolving(painter, square, turn); break;
    case CoverStyle::slide: sliding(painter, square, turn); break;
    }
}

// Each face is skipped near 90 degrees, where its cosine is almost 0 and the projection collapses
// to a line. At 89.9 degrees the cosine is about 0.0017, so the face is still drawn.
void Artwork::flipping(QPainter& painter, const QRectF& square, const CoverTurn& turn) const {
    const auto draw = [&](const CoverTurn::Face& f, const std::optional<QUrl>& cover) {
        if (!f.drawn) return;
        // Edge-on, a face covers no area at all.
        if (std::abs(std::cos(f.angle * M_PI / 180)) < 1e-6) return;
        painter.save();
        // `true` combines the perspective with the painter's present transform instead of
        // replacing it, which keeps the caller's placement and scale.
        painter.setTransform(CoverTurn::perspective(f.angle, m_side, square.center()), true);
        face(painter, square, cover);
        painter.restore();
    };
    draw(turn.outgoing, m_flip.outgoing());
    draw(turn.incoming, m_url);
}

void Artwork::dissolving(QPainter& painter, const QRectF& square, const CoverTurn& turn) const {
    const auto draw = [&](const CoverTurn::Face& f, const std::optional<QUrl>& cover) {
        if (!f.drawn || f.opacity <= 0) return;
        painter.save();
        // Multiplied so that a fade set by the caller still holds: 0.5 outside and 0.4 here give
        // 0.2.
        painter.setOpacity(painter.opacity() * f.opacity);
        const QPointF c = square.center();
        // Moving the centre to the origin and back makes the scaling leave it in place: a square
        // from 0 to 60 at scale 0.9 covers 3 to 57.
        painter.translate(c);
        painter.scale(f.scale, f.scale);
        painter.translate(-c);
        face(painter, square, cover);
        painter.restore();
    };
    draw(turn.outgoing, m_flip.outgoing());
    draw(turn.incoming, m_url);
}

void Artwork::sliding(QPainter& painter, const QRectF& square, const CoverTurn& turn) const {
    // Both faces are drawn into a layer that then fills the rounded square,
    // which clips them with a smooth edge.
    const double scale = deviceScale(painter);
    const int pixels = std::max(1, int(std::ceil(m_side * scale)));
    QImage layer(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        // The block ends this painter before the layer is used as a brush.
        QPainter inner(&layer);
        inner.setRenderHint(QPainter::Antialiasing, true);
        inner.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // Uses the rounded-up pixel count rather than `scale`, so the side fills the layer
        // exactly: 33.5 points at 1.5 need 50.25 pixels, so 51 are used. The brush transform below
        // is the inverse.
        inner.scale(pixels / m_side, pixels / m_side);
        const QRectF local(0, 0, m_side, m_side);
        if (turn.outgoing.drawn) face(inner, local.translated(turn.outgoing.offset, 0), m_flip.outgoing());
        if (turn.incoming.drawn) face(inner, local.translated(turn.incoming.offset, 0), m_url);
    }
    QBrush brush(layer);
    brush.setTransform(QTransform::fromScale(m_side / pixels, m_side / pixels) *
                       QTransform::fromTranslate(square.x(), square.y()));
    painter.fillPath(ContinuousRect::path(square, m_radius), brush);
}

// Keeps two scaled covers, enough for both faces of a turn, keyed by the source's cache key and
// pixel size. The returned reference holds until its slot is refilled, so use it before fitting
// further images.
const QImage& Artwork::fitted(const QImage& image, int pixels) const {
    for (const Fitted& f : m_fitted)
        if (f.source == image.cacheKey() && f.image.width() == pixels) return f.image;
    const int crop = std::min(image.width(), image.height());
    // The largest centred square: a 640 by 480 image is cropped to 480 by 480 starting at x = 80,
    // y = 0.
    const QRect centre((image.width() - crop) / 2, (image.height() - crop) / 2, crop, crop);
    Fitted& slot = m_fitted[m_nextFitted];
    m_nextFitted = (m_nextFitted + 1) % 2;
    slot.source = image.cacheKey();
    slot.image = image.copy(centre).scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return slot.image;
}
