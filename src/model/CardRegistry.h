#pragma once

#include "model/IslandContent.h"
#include "model/NotchGeometry.h"

#include <QPainter>
#include <QRectF>

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

class CardLyrics;
class HitRegions;
class IslandModel;
class QObject;
struct ScrollEvent;

// Where a subsystem registers the views of its island cards, once at start.
// The island lays every card out (its size, corners and slot come from the
// card table) and asks the registered painter to fill the slot.
class CardRegistry {
public:
    // Fills a card's slot with the content's payload at frame time t, and
    // records clickable regions when `hits` is given (none while the card
    // fades out).
    using Painter = std::function<void(QPainter& painter, const IslandContent::Payload& payload, const QRectF& slot,
                                       double t, HitRegions* hits)>;
    // Draws one control of the band's right side into `button` (the band's
    // height, `width` wide); records its region when `hits` is given.
    using BandPainter = std::function<void(QPainter& painter, const QRectF& button, HitRegions* hits)>;
    // The width a band control takes now; 0 leaves it out, with its gap.
    using BandWidth = std::function<double()>;
    // A card that places its parts by the display's notch.
    using PlacedPainter =
        std::function<void(QPainter& painter, const IslandContent::Payload& payload, const QRectF& slot,
                           const NotchGeometry& notch, double t, HitRegions* hits)>;
    // A part of a card that moves by itself, and how often (seconds) it wants
    // a frame; the island repaints only that rectangle, on that schedule.
    // `still`: for how long from now it rests where it is drawn (a gliding
    // title at either end), so that its next frame comes only then.
    struct Motion {
        QRectF rect;
        double interval = 0;
        double still = 0;
    };
    // The moving parts of a card drawn in `slot` at frame time t; none when
    // it stands still.
    using Motions = std::function<std::vector<Motion>(const IslandContent::Payload& payload, const QRectF& slot,
                                                      const NotchGeometry& notch, double t)>;
    // Draws a level card's compact form into `area` (the band's left side
    // while a level shows over a hovered island) at frame time t: the
    // trail's newest record, gliding from the ones before.
    using CompactLevelPainter =
        std::function<void(QPainter& painter, const LevelTrail& trail, const QRectF& area, double t)>;
    // How often the compact form wants a frame at t (seconds), 0 once it
    // stands still: the band's left side is then its one moving part.
    using CompactLevelTimeline = std::function<double(const LevelTrail& trail, double t)>;

    // Draws what lies behind a card over the island's whole rectangle
    // `island`, under the band and the card, at frame time t. It reads what
    // it shows from the model of the island drawing it (a preview's model is
    // its own), so it follows that model without a payload of its own.
    using BackdropPainter =
        std::function<void(QPainter& painter, const IslandModel& model, const QRectF& island, double t)>;
    // How often the backdrop wants a frame while its card shows (seconds); 0
    // while it stands still or draws nothing.
    using BackdropTimeline = std::function<double(const IslandModel& model)>;

    // A card drawn from the model of the island showing it as well as its
    // payload (when its phase began, say); a preview's model is its own.
    // Records clickable regions when `hits` is given.
    using ModelPainter =
        std::function<void(QPainter& painter, const IslandModel& model, const IslandContent::Payload& payload,
                           const QRectF& slot, double t, HitRegions* hits)>;
    // Whether frames of the card after t still change: the island then draws
    // every frame whole, as it does while it springs.
    using Animation = std::function<bool(const IslandModel& model, const IslandContent::Payload& payload, double t)>;

    // What a scroll over the island does while it shows a card of that kind
    // (the player's volume over the music's cards), with the model of the
    // island scrolled over.
    using Scroll = std::function<void(const ScrollEvent& event, IslandModel& model)>;

    // How often a card's view changes with time alone (a countdown): the
    // seconds between redraws of that payload as of frame time t, 0 while it
    // stands still.
    using Timeline = std::function<double(const IslandContent::Payload& payload, double t)>;

    virtual ~CardRegistry() = default;

    // The view of one kind of card; a later registration replaces an earlier
    // one. A kind with no painter shows an empty slot of the right size.
    virtual void add(IslandContent::Kind kind, Painter painter) = 0;
    // The redraw pace of one kind of card while it is shown: its whole slot is
    // then one moving part (see Motion); a kind without a pace is redrawn only
    // when the model or its registration says so.
    virtual void addTimeline(IslandContent::Kind kind, Timeline timeline) = 0;
    // A control on the band's right side; the first added sits at the
    // trailing edge, each later one 8 points before the one added before it.
    virtual void addBandControl(double width, BandPainter painter) = 0;
    // A band control whose width follows what it shows (a label).
    virtual void addBandControl(BandWidth width, BandPainter painter) = 0;
    // A card placed by the notch, with the parts that move by themselves (a
    // later registration replaces an earlier one, as add() does).
    virtual void addCard(IslandContent::Kind kind, PlacedPainter painter, Motions motions) = 0;
    // A card drawn from its island's model, animating the island as a whole
    // while `animating` says so (a later registration replaces an earlier
    // one, as add() does).
    virtual void addAnimatedCard(IslandContent::Kind kind, ModelPainter painter, Animation animating) = 0;
    // The parts of a card drawn from its model that move by themselves while
    // the island as a whole stands still (a later registration replaces an
    // earlier one).
    virtual void addMotions(IslandContent::Kind kind, Motions motions) = 0;
    // The backdrop of one kind of card and its pace; it fades in and out with
    // its card, and two cards of the same kind share it without a fade.
    virtual void addBackdrop(IslandContent::Kind kind, BackdropPainter painter, BackdropTimeline timeline) = 0;
    // A line in the band's right side while a card of that kind shows: drawn
    // into `slot`, the room between the band's leading inset and its
    // controls, the band's height, by the notch it sits beside; with the
    // parts that move by themselves.
    virtual void addBandTitle(IslandContent::Kind kind, PlacedPainter painter, Motions motions) = 0;
    // The level card's compact form and its pace; without one the band's
    // left side stays empty while a level shows.
    virtual void addCompactLevel(CompactLevelPainter painter, CompactLevelTimeline timeline) = 0;
    // What a scroll over a card of that kind does; a later registration
    // replaces an earlier one. Over a kind without one the scroll goes on to
    // what lies beneath the island.
    virtual void addScroll(IslandContent::Kind kind, Scroll scroll) = 0;
    // The view that draws the lyrics inside the music card, kept by the
    // registry: the card is one subsystem's and its lyrics another's, so
    // each registers its own part. A later one replaces an earlier one.
    virtual void addLyrics(std::unique_ptr<CardLyrics> view) = 0;
    // That view, asked for as a card draws; null while none was added.
    virtual const CardLyrics* lyrics() const = 0;
    // A registered view's look changed outside the model (a keep-awake switch,
    // say): the islands redraw.
    virtual void redraw() = 0;
    // An object that lives as long as the registry: the context of the
    // connections that call redraw().
    virtual QObject* lifetime() = 0;

    // The typed form: `paint` gets the payload of its own kind.
    template <class P>
    void add(std::function<void(QPainter&, const P&, const QRectF&, double, HitRegions*)> paint) {
        constexpr auto kind = IslandContent::kindOf<P>();
        add(kind, [paint = std::move(paint)](QPainter& painter, const IslandContent::Payload& payload,
                                             const QRectF& slot, double t, HitRegions* hits) {
            paint(painter, std::get<P>(payload), slot, t, hits);
        });
    }

    template <class P>
    void addTimeline(std::function<double(const P&, double)> timeline) {
        constexpr auto kind = IslandContent::kindOf<P>();
        addTimeline(kind, [timeline = std::move(timeline)](const IslandContent::Payload& payload, double t) {
            return timeline(std::get<P>(payload), t);
        });
    }
};
