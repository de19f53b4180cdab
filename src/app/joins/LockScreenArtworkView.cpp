/*
 * Paints covers through a small pool of Artwork objects that are reused by size and kind. paint()
 * picks a view, gives it a changed address, asks the cache to load it and draws. When images
 * arrive or the flip changes, the constructor's connections emit changed() if a kept view is
 * concerned.
 */
#include "app/joins/LockScreenArtworkView.h"

#include "media/artwork/Artwork.h"
#include "media/artwork/ArtworkImages.h"
#include "media/views/CoverTurn.h"
#include "model/media/CoverFlip.h"
#include "ui/FrameTime.h"

#include <algorithm>

LockScreenArtworkView::LockScreenArtworkView(ArtworkImages& covers, CoverFlip& flip, Clock& clock, QObject* parent)
    : LockScreenArtwork(parent), m_covers(covers), m_flip(flip), m_clock(clock) {
    connect(&m_covers, &ArtworkImages::imagesChanged, this, [this](const QList<QUrl>& urls) {
        const bool drawn = std::any_of(m_views.begin(), m_views.end(), [&](const std::unique_ptr<Artwork>& v) {
            // A flipping view also depends on the outgoing cover, whose address is held by the
            // flip and not by the view.
            return (v->url() && urls.contains(*v->url())) ||
                   (v->flips() && m_flip.outgoing() && urls.contains(*m_flip.outgoing()));
        });
        if (drawn) emit changed();
    });
    connect(&m_flip, &CoverFlip::changed, this, [this] {
        if (std::any_of(m_views.begin(), m_views.end(), [](const std::unique_ptr<Artwork>& v) { return v->flips(); }))
            emit changed();
    });
}

// Defined here because destroying the unique_ptrs needs the complete Artwork type, which the
// header only declares.
LockScreenArtworkView::~LockScreenArtworkView() = default;

Artwork& LockScreenArtworkView::view(double side, double radius, bool flips) {
    const auto found = std::find_if(m_views.begin(), m_views.end(), [&](const std::unique_ptr<Artwork>& v) {
        return v->side() == side && v->radius() == radius && v->flips() == flips;
    });
    if (found != m_views.end()) {
        // Moves the found view to the end: drawing B in [A, B, C, D] gives [A, C, D, B], so A is
        // the next to be dropped.
        std::rotate(found, found + 1, m_views.end());
        return *m_views.back();
    }
    if (m_views.size() >= kKeptViews) m_views.erase(m_views.begin());
    // Never shown: it schedules no frames of its own, the host asks moves().
    m_views.push_back(std::make_unique<Artwork>(std::nullopt, side, radius, flips, m_covers, m_flip, m_clock));
    return *m_views.back();
}

void LockScreenArtworkView::paint(QPainter& painter, const std::optional<QUrl>& url, const QRectF& square,
                                  double radius, bool flips, double t) {
    const double side = square.width();
    // Written this way round so that a NaN width is refused along with zero and negative ones.
    if (!(side > 0)) return;
    Artwork& artwork = view(side, radius, flips);
    if (artwork.url() != url) {
        artwork.setUrl(url);
        if (url) m_covers.load(*url);
    }
    artwork.paint(painter, square.topLeft(), t);
}

bool LockScreenArtworkView::moves(bool flips, double t) const {
    return flips && m_flip.startedAt() && t < FrameTime::of(*m_flip.startedAt()) + CoverTurn::kDuration;
}

// The next paint makes a new view without an address, so its cover is asked of the cache again.
void LockScreenArtworkView::release() { m_views.clear(); }
