/*
 * Connects the pill and the expanded card to the registry, which calls back to paint them and to
 * learn which rectangles move. Each callback builds a short-lived view from the payload, while the
 * cover views and the scrubber drag live on here between frames. Clicks and drags come back
 * through the actions made at paint time and go on to the model, the player or its modes. Changes
 * in the model return through followModel(), which drops a drag whose card is gone.
 */
#include "media/views/MediaCards.h"

#include "media/ActivePlayer.h"
#include "media/PlayerModes.h"
#include "media/artwork/Artwork.h"
#include "media/views/BandTitle.h"
#include "media/views/MediaPill.h"
#include "media/views/PaletteBackdrop.h"
#include "model/CardRegistry.h"
#include "model/IslandModel.h"
#include "model/media/CoverFlip.h"
#include "platform/Clock.h"
#include "ui/HitRegions.h"

#include <QPointer>

MediaCards* MediaCards::addTo(CardRegistry& cards, ArtworkImages& covers, CoverFlip& flip, Clock& clock,
                              std::optional<Controls> controls) {
    // Owned through its QObject parent, the registry's lifetime object. The callbacks below
    // capture the bare pointer, so it must not be deleted earlier.
    auto* media = new MediaCards(cards, covers, flip, clock, controls, cards.lifetime());
    cards.addCard(
        IslandContent::Kind::pill,
        [media](QPainter& painter, const IslandContent::Payload& payload, const QRectF& slot,
                const NotchGeometry& notch, double t, HitRegions* hits) {
            const NowPlaying& track = std::get<IslandContent::Pill>(payload).track;
            // Paint and motion query must pick the cover by the same notch test, or the repaint
            // rectangles would belong to a cover of another size.
            Artwork& cover = media->pillCover(notch.hasNotch);
            // Drawing the pill is what shows its cover: the view asks the
            // cache for the track's cover from then on.
            cover.setShown(true);
            cover.setUrl(track.artworkURL);
            MediaPill(track, notch, cover).paint(painter, slot, t);
            // The whole pill is media content (scrolling over it sets the volume).
            if (hits) hits->add({QStringLiteral("media.pill"), slot, {}, {}});
        },
        [media](const IslandContent::Payload& payload, const QRectF& slot, const NotchGeometry& notch, double t) {
            const NowPlaying& track = std::get<IslandContent::Pill>(payload).track;
            std::vector<CardRegistry::Motion> motions;
            for (const auto& m : MediaPill(track, notch, media->pillCover(notch.hasNotch)).motions(slot, t))
                motions.push_back({m.rect, m.interval, m.still});
            return motions;
        });
    cards.addCard(
        IslandContent::Kind::expanded,
        [media](QPainter& painter, const IslandContent::Payload& payload, const QRectF& slot,
                const NotchGeometry& notch, double t, HitRegions* hits) {
            const auto& expanded = std::get<IslandContent::Expanded>(payload);
            Artwork& cover = media->cardCover(expanded.showingLyrics);
            cover.setShown(true);
            cover.setUrl(expanded.track.artworkURL);
            // Rebuilt at each paint, so the scrubber's actions carry the identifier of the track
            // that is being drawn.
            const MediaExpanded::Actions actions = media->actions(expanded.track);
            media->card(expanded, notch).paint(painter, slot, t, hits, &actions);
        },
        // The scrubber's repaint and the gliding title run only while the card shows.
        [media](const IslandContent::Payload& payload, const QRectF& slot, const NotchGeometry& notch, double t) {
            std::vector<CardRegistry::Motion> motions;
            for (const auto& m : media->card(std::get<IslandContent::Expanded>(payload), notch).motions(slot, t))
                motions.push_back({m.rect, m.interval, m.still});
            return motions;
        });
    // The cover's colours glow behind the card, drifting all the time they
    // show; without a palette the island stays plain black.
    cards.addBackdrop(
        IslandContent::Kind::expanded,
        [](QPainter& painter, const IslandModel& model, const QRectF& island, double t) {
            if (const auto& palette = model.palette()) PaletteBackdrop(*palette).paint(painter, island, t);
        },
        [](const IslandModel& model) { return model.palette() ? PaletteBackdrop::kFrameInterval : 0.0; });
    BandTitle::addTo(cards);
    return media;
}

MediaCards::MediaCards(CardRegistry& cards, ArtworkImages& covers, CoverFlip& flip, Clock& clock,
                       std::optional<Controls> controls, QObject* parent)
    : QObject(parent),
      m_registry(cards),
      m_flip(flip),
      m_clock(clock),
      m_controls(controls),
      m_notchedCover(new Artwork(std::nullopt, MediaPill::kNotchedCoverSide, MediaPill::kCoverRadius, true, covers,
                                 flip, clock, this)),
      m_cover(
          new Artwork(std::nullopt, MediaPill::kCoverSide, MediaPill::kCoverRadius, true, covers, flip, clock, this)),
      m_cardCover(new Artwork(std::nullopt, MediaExpanded::coverSide(false), MediaExpanded::coverRadius(false), true,
                              covers, flip, clock, this)),
      m_lyricsCardCover(new Artwork(std::nullopt, MediaExpanded::coverSide(true), MediaExpanded::coverRadius(true),
                                    true, covers, flip, clock, this)) {
    // A change in one cover view, such as a new image or a turn under way, redraws the cards.
    for (Artwork* view : {m_notchedCover, m_cover, m_cardCover, m_lyricsCardCover})
        connect(view, &Artwork::changed, this, [&cards] { cards.redraw(); });
    // Without controls there is no model to follow and no drag can start, so the handlers below
    // may use m_controls unchecked: actions() hands none of them out in that case.
    if (!m_controls) return;
    connect(&m_controls->model, &IslandModel::changed, this, [this] { followModel(); });
    connect(&m_controls->modes, &PlayerModes::modesChanged, this, [&cards] { cards.redraw(); });
}

// Combines the payload with what it does not carry: the drag position and the modes, both read at
// the time of the call. Without controls they stay empty, and the card shows the track's own
// position.
MediaExpanded MediaCards::card(const IslandContent::Expanded& payload, const NotchGeometry& notch) const {
    std::optional<double> scrubbing;
    PlayerModes::Modes modes;
    if (m_controls) {
        scrubbing = m_controls->model.scrubbing();
        modes = m_controls->modes.modes();
    }
    MediaExpanded card(payload.track, payload.lyrics, payload.showingLyrics,
                       MediaExpanded::canShowLyrics(payload.lyrics), scrubbing, modes, notch,
                       cardCover(payload.showingLyrics));
    // The lyrics view has to be set after construction; a card left without one draws no lyric
    // lines and reports no lyrics motion.
    card.setLyricsView(m_registry.lyrics());
    return card;
}

// The actions may be called after the paint that made them. Those that lead back to this object
// hold a QPointer and do nothing once it is gone; the others refer straight to the model or the
// modes, which outlive the registry.
MediaExpanded::Actions MediaCards::actions(const NowPlaying& track) {
    if (!m_controls) return {};
    const QPointer<MediaCards> self(this);
    IslandModel& model = m_controls->model;
    PlayerModes& modes = m_controls->modes;
    // Kept by value, so a drag stays tied to the track it was pressed on even when the card has
    // since moved to another one.
    const QString id = track.trackID;
    MediaExpanded::Actions a;
    // Reads the setting at the click and not at the paint, so two clicks between two paints cancel
    // out.
    a.toggleLyrics = [&model] { model.setShowsLyrics(!model.showsLyrics()); };
    a.toggleFavourite = [&modes] { modes.toggleFavourite(); };
    a.transport.toggleShuffle = [&modes] { modes.toggleShuffle(); };
    a.transport.cycleRepeat = [&modes] { modes.cycleRepeat(); };
    a.transport.transport = [self](TransportControls::Command command, int turns) {
        if (self) self->transport(command, turns);
    };
    a.scrubber.pressed = [self, id](double target) {
        if (self) self->pressed(id, target);
    };
    a.scrubber.moved = [self, id](double target) {
        if (self) self->moved(id, target);
    };
    a.scrubber.released = [self, id](double target) {
        if (self) self->released(id, target);
    };
    a.scrubber.abandoned = [self] {
        if (self) self->abandon();
    };
    return a;
}

// A skip announces which way the cover is to turn before the player hears
// of it, so the change it causes turns the right way; play or pause never does.
void MediaCards::transport(TransportControls::Command command, int turns) {
    // With 0 turns an expectation set by an earlier skip is left in place. The time stored with it
    // tells when the skip was asked for.
    if (turns != 0) m_flip.expected = CoverFlip::Expectation{turns, m_clock.now()};
    using Transport = ActivePlayer::Transport;
    switch (command) {
    case TransportControls::Command::previous: m_controls->player.send(Transport::previous); break;
    case TransportControls::Command::playPause: m_controls->player.send(Transport::playPause); break;
    case TransportControls::Command::next: m_controls->player.send(Transport::next); break;
    }
}

// Starts a drag, replacing one that was never released. The track is noted before the model is
// told, so that a change signal raised by setScrubbing() already finds the drag in followModel().
void MediaCards::pressed(const QString& trackID, double target) {
    m_dragTrack = trackID;
    m_controls->model.setScrubbing(target);
}

// A move after the drag was dropped changes nothing; only a new press starts one.
void MediaCards::moved(const QString& trackID, double target) {
    if (m_dragTrack != trackID) return;
    m_controls->model.setScrubbing(target);
}

void MediaCards::released(const QString& trackID, double target) {
    // A release that comes after the drag was dropped, or from a card of another track, must not
    // seek.
    if (m_dragTrack != trackID) return;
    // Cleared before the model is touched: followModel() then returns at once on the changes made
    // below and does not try to abandon a drag that is just ending.
    m_dragTrack.reset();
    IslandModel& model = m_controls->model;
    model.setScrubbing(std::nullopt);
    m_controls->player.sendSeek(target);
    // The bar, the times and the lyrics jump to the target without waiting for the player.
    if (auto track = model.nowPlaying()) {
        track->position = target;
        // Position and anchor have to change together. A release at 90 s means 90 s as of now;
        // with the old anchor, the time gone by since then would be added on top.
        track->anchoredAt = m_clock.now();
        model.setNowPlaying(track);
    }
}

void MediaCards::abandon() {
    if (!m_dragTrack) return;
    // Cleared first, because setScrubbing() can lead back here through the model's change signal
    // and followModel(); the second call then finds no drag and stops.
    m_dragTrack.reset();
    m_controls->model.setScrubbing(std::nullopt);
}

// Runs on each model change but matters only during a drag. The changes that the drag itself makes
// pass through here too, and leave it alone while the card still shows the same track.
void MediaCards::followModel() {
    if (!m_dragTrack) return;
    const IslandModel& model = m_controls->model;
    const IslandContent shown = model.content(model.isHovered());
    // Null when the island shows something other than the expanded card, such as the pill after
    // the pointer has left. The drag then ends without a seek.
    const auto* card = shown.as<IslandContent::Expanded>();
    if (!card || card->track.trackID != *m_dragTrack) abandon();
}
