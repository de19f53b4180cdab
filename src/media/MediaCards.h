#pragma once

#include <QObject>

class Artwork;
class ArtworkImages;
class CardRegistry;
class Clock;
class CoverFlip;

// The media views the island draws: the pill while a track is known and the
// island is not hovered. Made once at start; it lives as long as the
// registry and keeps the pill's cover views (one per layout, so a display
// with a notch and one without do not redraw each other's cover at another
// size). Main thread only.
class MediaCards : public QObject {
    Q_OBJECT
public:
    // Registers the views with `cards`; the result belongs to the registry.
    static MediaCards* addTo(CardRegistry& cards, ArtworkImages& covers, CoverFlip& flip, Clock& clock);

    // The pill's cover view beside a notch, or without one.
    Artwork& pillCover(bool besideNotch) const { return besideNotch ? *m_notchedCover : *m_cover; }

private:
    MediaCards(CardRegistry& cards, ArtworkImages& covers, CoverFlip& flip, Clock& clock, QObject* parent);

    Artwork* m_notchedCover;
    Artwork* m_cover;
};
