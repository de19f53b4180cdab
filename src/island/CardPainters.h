#pragma once

#include "model/CardRegistry.h"
#include "model/lyrics/CardLyrics.h"

#include <QObject>

#include <array>
#include <variant>
#include <vector>

// The painters the subsystems registered for the island's cards and for the
// band's right side; the island's views ask it to fill a slot. Made by the
// app, filled at start, read by every island. Main thread only.
class CardPainters : public QObject, public CardRegistry {
    Q_OBJECT
public:
    explicit CardPainters(QObject* parent = nullptr) : QObject(parent) {}

    using CardRegistry::add;
    void add(IslandContent::Kind kind, Painter painter) override;
    void addTimeline(IslandContent::Kind kind, Timeline timeline) override;
    void addBandControl(double width, BandPainter painter) override;
    void addBandControl(BandWidth width, BandPainter painter) override;
    void addCard(IslandContent::Kind kind, PlacedPainter painter, Motions motions) override;
    void addCompactLevel(CompactLevelPainter painter, CompactLevelTimeline timeline) override {
        m_compactLevel = std::move(painter);
        m_compactTimeline = std::move(timeline);
    }
    void addAnimatedCard(IslandContent::Kind kind, ModelPainter painter, Animation animating) override;
    void addMotions(IslandContent::Kind kind, Motions motions) override;
    void addBackdrop(IslandContent::Kind kind, BackdropPainter painter, BackdropTimeline timeline) override;
    void addBandTitle(IslandContent::Kind kind, PlacedPainter painter, Motions motions) override;
    void addScroll(IslandContent::Kind kind, Scroll scroll) override {
        m_scrolls[std::size_t(kind)] = std::move(scroll);
    }
    void addLyrics(std::unique_ptr<CardLyrics> view) override { m_lyrics = std::move(view); }
    const CardLyrics* lyrics() const override { return m_lyrics.get(); }
    void redraw() override { emit changed(); }
    QObject* lifetime() override { return this; }

    // Whether a view of that kind was registered.
    bool has(IslandContent::Kind kind) const { return bool(m_cards[std::size_t(kind)]); }
    // Fills `slot` with the content's view, as the island of `model` on a
    // display with that notch shows it; false (and nothing drawn) when its
    // kind has no painter.
    bool paint(QPainter& painter, const IslandModel& model, const IslandContent& content, const QRectF& slot,
               const NotchGeometry& notch, double t, HitRegions* hits) const;
    // Whether the content's view still changes after t, so that its island
    // draws whole frames.
    bool animates(const IslandModel& model, const IslandContent& content, double t) const;
    // The parts of the content's view in `slot` that move by themselves at t.
    std::vector<Motion> motions(const IslandContent& content, const QRectF& slot, const NotchGeometry& notch,
                                double t) const;
    // Draws the backdrop of a card of that kind over `island` at `opacity`;
    // nothing when the kind has none.
    void paintBackdrop(QPainter& painter, const IslandModel& model, IslandContent::Kind kind, const QRectF& island,
                       double opacity, double t) const;
    // Seconds between the frames of that kind's backdrop; 0 without one.
    double backdropInterval(const IslandModel& model, IslandContent::Kind kind) const;
    // Draws the band's line for the content into `area`; nothing when its
    // kind has none.
    void paintBandTitle(QPainter& painter, const IslandContent& content, const QRectF& area, const NotchGeometry& notch,
                        double t) const;
    // The parts of the band's line in `area` that move by themselves at t.
    std::vector<Motion> bandTitleMotions(const IslandContent& content, const QRectF& area, const NotchGeometry& notch,
                                         double t) const;
    // Draws the band's controls from the trailing edge `right` leftwards,
    // each `height` high from `top`.
    void paintBand(QPainter& painter, double right, double top, double height, HitRegions* hits) const;
    // How wide the band's controls are together, with the gaps between them.
    double bandWidth() const;

    // Hands a scroll over a card of that kind to what was registered for it;
    // false when nothing was, and the scroll goes on.
    bool scroll(IslandContent::Kind kind, const ScrollEvent& event, IslandModel& model) const {
        const Scroll& scroll = m_scrolls[std::size_t(kind)];
        if (scroll) scroll(event, model);
        return bool(scroll);
    }

    // Draws the level card's compact form into `area`; nothing without one.
    void paintCompactLevel(QPainter& painter, const LevelTrail& trail, const QRectF& area, double t) const {
        if (m_compactLevel) m_compactLevel(painter, trail, area, t);
    }
    // Seconds between the compact form's frames at t; 0 while it stands still
    // or there is none.
    double compactLevelInterval(const LevelTrail& trail, double t) const {
        return m_compactTimeline ? m_compactTimeline(trail, t) : 0;
    }

signals:
    // A registered view looks different though the model did not change.
    void changed();

private:
    struct BandControl {
        BandWidth width;
        BandPainter paint;
    };

    struct Backdrop {
        BackdropPainter paint;
        BackdropTimeline timeline;
    };
    struct BandTitle {
        PlacedPainter paint;
        Motions motions;
    };
    static constexpr std::size_t kKinds = std::variant_size_v<IslandContent::Payload>;

    // Every form of painter, as the island calls it.
    using Drawn = std::function<void(QPainter& painter, const IslandModel& model, const IslandContent::Payload& payload,
                                     const QRectF& slot, const NotchGeometry& notch, double t, HitRegions* hits)>;

    std::array<Drawn, kKinds> m_cards;
    std::array<Animation, kKinds> m_animations;
    std::array<Motions, kKinds> m_motions;
    std::array<Backdrop, kKinds> m_backdrops;
    std::array<BandTitle, kKinds> m_bandTitles;
    std::array<Scroll, kKinds> m_scrolls;
    std::vector<BandControl> m_band;
    CompactLevelPainter m_compactLevel;
    CompactLevelTimeline m_compactTimeline;
    std::unique_ptr<CardLyrics> m_lyrics;
};
