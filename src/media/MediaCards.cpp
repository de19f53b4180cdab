/*
 * Registers two callbacks for the pill with the card registry: one paints it, the other reports
 * which rectangles move and at what interval. Both build a short-lived MediaPill from the
 * payload's track and share the cover view picked by whether the display has a notch. A change in
 * either cover view asks the registry to redraw.
 */
#include "media/MediaCards.h"

#include "media/Artwork.h"
#include "media/MediaPill.h"
#include "model/CardRegistry.h"
#include "ui/HitRegions.h"

MediaCards* MediaCards::addTo(CardRegistry& cards, ArtworkImages& covers, CoverFlip& flip, Clock& clock) {
    // Parented to the registry's lifetime object, so the raw pointer both callbacks capture stays
    // good for as long as that object lives.
    auto* media = new MediaCards(cards, covers, flip, clock, cards.lifetime());
    cards.addCard(
        IslandContent::Kind::pill,
        [media](QPainter& painter, const IslandContent::Payload& payload, const QRectF& slot,
                const NotchGeometry& notch, double t, HitRegions* hits) {
            const NowPlaying& track = std::get<IslandContent::Pill>(payload).track;
            Artwork& cover = media->pillCover(notch.hasNotch);
            // Drawing the pill is what shows its cover: the view asks the
            // cache for the track's cover from then on.
            cover.setShown(true);
            cover.setUrl(track.artworkURL);
            MediaPill(track, notch, cover).paint(painter, slot, t);
            // The whole pill is media content (scrolling over it sets the volume).
            if (hits) hits->add({QStringLiteral("media.pill"), slot, {}, {}});
        },
        [media](const IslandContent::Payload& payload, const QRectF& slot, const NotchGeometry& notch, double) {
            const NowPlaying& track = std::get<IslandContent::Pill>(payload).track;
            std::vector<CardRegistry::Motion> motions;
            for (const auto& m : MediaPill(track, notch, media->pillCover(notch.hasNotch)).motions(slot))
                motions.push_back({m.rect, m.interval});
            return motions;
        });
    return media;
}

MediaCards::MediaCards(CardRegistry& cards, ArtworkImages& covers, CoverFlip& flip, Clock& clock, QObject* parent)
    : QObject(parent),
      m_notchedCover(new Artwork(std::nullopt, MediaPill::kNotchedCoverSide, MediaPill::kCoverRadius, true, covers,
                                 flip, clock, this)),
      m_cover(
          new Artwork(std::nullopt, MediaPill::kCoverSide, MediaPill::kCoverRadius, true, covers, flip, clock, this)) {
    // With `this` as context, the connection ends with this object, which bounds the use of the
    // captured registry reference.
    for (Artwork* view : {m_notchedCover, m_cover})
        connect(view, &Artwork::changed, this, [&cards] { cards.redraw(); });
}
