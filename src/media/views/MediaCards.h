#pragma once

#include "media/views/MediaExpanded.h"
#include "model/IslandContent.h"

#include <QObject>
#include <QString>

#include <optional>

class ActivePlayer;
class Artwork;
class ArtworkImages;
class CardRegistry;
class Clock;
class CoverFlip;
class IslandModel;
class PlayerModes;

// The media views the island draws: the pill while a track is known and the
// island is not hovered, and the expanded card on the hovered music tab.
// Made once at start; it lives as long as the registry and keeps the cover
// views (one per layout, so a display with a notch and one without, or the
// card with and without lyrics, do not redraw each other's cover at another
// size). Main thread only.
//
// The card's controls act on the island's model and the player. A scrubber
// drag sets the model's `scrubbing` from its press on and seeks at its
// release; a drag that never sees its release would leave the island held
// open and the drift correction off, so it is dropped, without a seek, when
// the window loses the mouse, the card stops showing or the track changes.
class MediaCards : public QObject {
    Q_OBJECT
public:
    // What the card's controls act on; each must outlive the registry.
    struct Controls {
        IslandModel& model;
        ActivePlayer& player;
        PlayerModes& modes;
    };

    // Registers the views with `cards`; the result belongs to the registry.
    // Without `controls` the card draws its track with no modes and its
    // controls do nothing.
    static MediaCards* addTo(CardRegistry& cards, ArtworkImages& covers, CoverFlip& flip, Clock& clock,
                             std::optional<Controls> controls = std::nullopt);

    // The pill's cover view beside a notch, or without one.
    Artwork& pillCover(bool besideNotch) const { return besideNotch ? *m_notchedCover : *m_cover; }
    // The card's cover view with lyrics shown, or without.
    Artwork& cardCover(bool showingLyrics) const { return showingLyrics ? *m_lyricsCardCover : *m_cardCover; }

    // The card for a payload, as drawn now.
    MediaExpanded card(const IslandContent::Expanded& payload, const NotchGeometry& notch) const;
    // What the card's regions do for a card of `track`.
    MediaExpanded::Actions actions(const NowPlaying& track);

private:
    MediaCards(CardRegistry& cards, ArtworkImages& covers, CoverFlip& flip, Clock& clock,
               std::optional<Controls> controls, QObject* parent);

    void pressed(const QString& trackID, double target);
    void moved(const QString& trackID, double target);
    void released(const QString& trackID, double target);
    // Ends a drag under way without seeking.
    void abandon();
    void followModel();
    void transport(TransportControls::Command command, int turns);

    // Where the card finds the lyrics view it draws its lyrics with.
    const CardRegistry& m_registry;
    CoverFlip& m_flip;
    Clock& m_clock;
    std::optional<Controls> m_controls;
    Artwork* m_notchedCover;
    Artwork* m_cover;
    Artwork* m_cardCover;
    Artwork* m_lyricsCardCover;
    // The track of the scrubber drag under way; none when none runs.
    std::optional<QString> m_dragTrack;
};
