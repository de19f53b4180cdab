/*
 * Keeps the registered callables in tables indexed by content kind and calls them when an island
 * draws or asks what moves. Card painters come in several signatures, which the add functions wrap
 * into one common form, so paint() needs no case for each. Registering a kind again replaces its
 * entry, while band controls pile up in a list. A kind without an entry holds an empty function,
 * which the lookups test before calling and answer with nothing drawn, no motions or an interval
 * of 0.
 */
#include "island/CardPainters.h"

namespace {
// The gap between neighbouring band controls. paintBand() and bandWidth() must both use it, or the
// measured width would not match what is drawn.
constexpr double kBandSpacing = 8;
}  // namespace

// A plain painter keeps whatever pace the kind was given (a timeline may come
// before or after it).
void CardPainters::add(IslandContent::Kind kind, Painter painter) {
    // The wrapper drops the model and the notch, which this kind of painter doesn't take.
    m_cards[std::size_t(kind)] = [painter = std::move(painter)](
                                     QPainter& p, const IslandModel&, const IslandContent::Payload& payload,
                                     const QRectF& slot, const NotchGeometry&, double t,
                                     HitRegions* hits) { painter(p, payload, slot, t, hits); };
    // Clears what an earlier addAnimatedCard() may have left; otherwise the replaced card's
    // animation would still ask for whole frames.
    m_animations[std::size_t(kind)] = nullptr;
}

// Unlike add(), this replaces the motions too, so an empty `motions` removes a timeline registered
// earlier for the kind.
void CardPainters::addCard(IslandContent::Kind kind, PlacedPainter painter, Motions motions) {
    m_cards[std::size_t(kind)] = [painter = std::move(painter)](
                                     QPainter& p, const IslandModel&, const IslandContent::Payload& payload,
                                     const QRectF& slot, const NotchGeometry& notch, double t,
                                     HitRegions* hits) { painter(p, payload, slot, notch, t, hits); };
    m_animations[std::size_t(kind)] = nullptr;
    m_motions[std::size_t(kind)] = std::move(motions);
}

// The one card form that receives the model. The kind's motions are left as they were, so a card
// can have both an animation and moving parts.
void CardPainters::addAnimatedCard(IslandContent::Kind kind, ModelPainter painter, Animation animating) {
    m_cards[std::size_t(kind)] = [painter = std::move(painter)](
                                     QPainter& p, const IslandModel& model, const IslandContent::Payload& payload,
                                     const QRectF& slot, const NotchGeometry&, double t,
                                     HitRegions* hits) { painter(p, model, payload, slot, t, hits); };
    m_animations[std::size_t(kind)] = std::move(animating);
}

// Shares its table with addTimeline() and addCard(): whichever is called last for a kind decides
// its motions.
void CardPainters::addMotions(IslandContent::Kind kind, Motions motions) {
    m_motions[std::size_t(kind)] = std::move(motions);
}

// A card that changes with time alone as a whole: its slot is its one moving
// part.
void CardPainters::addTimeline(IslandContent::Kind kind, Timeline timeline) {
    m_motions[std::size_t(kind)] = [timeline = std::move(timeline)](const IslandContent::Payload& payload,
                                                                    const QRectF& slot, const NotchGeometry&,
                                                                    double t) -> std::vector<Motion> {
        const double interval = timeline(payload, t);
        // An interval of 0 or less means the card stands still at t, reported as no motion at all.
        // An interval of 0.5 gives one motion covering the whole slot.
        if (interval <= 0) return {};
        return {Motion{slot, interval}};
    };
}

void CardPainters::addBackdrop(IslandContent::Kind kind, BackdropPainter painter, BackdropTimeline timeline) {
    m_backdrops[std::size_t(kind)] = {std::move(painter), std::move(timeline)};
}

void CardPainters::addBandTitle(IslandContent::Kind kind, PlacedPainter painter, Motions motions) {
    m_bandTitles[std::size_t(kind)] = {std::move(painter), std::move(motions)};
}

// A fixed width is stored as a function returning it, so the band has one kind of entry to
// measure.
void CardPainters::addBandControl(double width, BandPainter painter) {
    addBandControl([width] { return width; }, std::move(painter));
}

// Registration order is position: the first control sits at the trailing edge and later ones go to
// its left. The width is a function because it is asked anew at each paint and each measurement.
void CardPainters::addBandControl(BandWidth width, BandPainter painter) {
    m_band.push_back({std::move(width), std::move(painter)});
}

bool CardPainters::paint(QPainter& painter, const IslandModel& model, const IslandContent& content, const QRectF& slot,
                         const NotchGeometry& notch, double t, HitRegions* hits) const {
    const Drawn& paint = m_cards[std::size_t(content.kind())];
    if (!paint) return false;
    paint(painter, model, content.payload(), slot, notch, t, hits);
    return true;
}

// A kind with no animation function counts as still, so its whole frames aren't asked for here;
// its moving parts are reported by motions().
bool CardPainters::animates(const IslandModel& model, const IslandContent& content, double t) const {
    const Animation& animating = m_animations[std::size_t(content.kind())];
    return animating && animating(model, content.payload(), t);
}

std::vector<CardRegistry::Motion> CardPainters::motions(const IslandContent& content, const QRectF& slot,
                                                        const NotchGeometry& notch, double t) const {
    const Motions& motions = m_motions[std::size_t(content.kind())];
    if (!motions) return {};
    return motions(content.payload(), slot, notch, t);
}

// Walks leftwards from `right`. With right = 300 and widths 20, 0 and 30, the first control covers
// 280 to 300, the second is skipped, and the third covers 242 to 272.
void CardPainters::paintBand(QPainter& painter, double right, double top, double height, HitRegions* hits) const {
    double x = right;
    for (const auto& control : m_band) {
        const double width = control.width();
        // A hidden control takes neither width nor gap, so its neighbours close up.
        if (width <= 0) continue;
        x -= width;
        control.paint(painter, QRectF(x, top, width, height), hits);
        x -= kBandSpacing;
    }
}

double CardPainters::bandWidth() const {
    double width = 0;
    int shown = 0;
    for (const auto& control : m_band)
        if (const double w = control.width(); w > 0) {
            width += w;
            ++shown;
        }
    // One gap fewer than the controls shown, and none for an empty band. Widths 20, 0 and 30 give
    // 20 + 30 + 8 = 58, the span paintBand() fills for them.
    if (shown > 0) width += kBandSpacing * double(shown - 1);
    return width;
}

void CardPainters::paintBackdrop(QPainter& painter, const IslandModel& model, IslandContent::Kind kind,
                                 const QRectF& island, double opacity, double t) const {
    const Backdrop& backdrop = m_backdrops[std::size_t(kind)];
    if (!backdrop.paint || opacity <= 0) return;
    painter.save();
    // Multiplies into the painter's present opacity rather than replacing it, so a backdrop at 0.5
    // in an island already at 0.5 is drawn at 0.25. The save and restore around it keep this, and
    // whatever the backdrop changes, from what is drawn next.
    painter.setOpacity(painter.opacity() * opacity);
    backdrop.paint(painter, model, island, t);
    painter.restore();
}

double CardPainters::backdropInterval(const IslandModel& model, IslandContent::Kind kind) const {
    const Backdrop& backdrop = m_backdrops[std::size_t(kind)];
    return backdrop.timeline ? backdrop.timeline(model) : 0;
}

void CardPainters::paintBandTitle(QPainter& painter, const IslandContent& content, const QRectF& area,
                                  const NotchGeometry& notch, double t) const {
    const BandTitle& title = m_bandTitles[std::size_t(content.kind())];
    // Passes no hit regions, so a painter registered here must accept a null pointer for them.
    if (title.paint) title.paint(painter, content.payload(), area, notch, t, nullptr);
}

std::vector<CardRegistry::Motion> CardPainters::bandTitleMotions(const IslandContent& content, const QRectF& area,
                                                                 const NotchGeometry& notch, double t) const {
    const BandTitle& title = m_bandTitles[std::size_t(content.kind())];
    if (!title.motions) return {};
    return title.motions(content.payload(), area, notch, t);
}
