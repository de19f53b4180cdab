#pragma once

#include "model/CardRegistry.h"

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
    void redraw() override { emit changed(); }
    QObject* lifetime() override { return this; }

    // Whether a view of that kind was registered.
    bool has(IslandContent::Kind kind) const { return bool(m_cards[std::size_t(kind)]); }
    // Fills `slot` with the content's view; false (and nothing drawn) when
    // its kind has no painter.
    bool paint(QPainter& painter, const IslandContent& content, const QRectF& slot, double t, HitRegions* hits) const;
    // The same on a display with that notch.
    bool paint(QPainter& painter, const IslandContent& content, const QRectF& slot, const NotchGeometry& notch,
               double t, HitRegions* hits) const;
    // The parts of the content's view in `slot` that move by themselves at t.
    std::vector<Motion> motions(const IslandContent& content, const QRectF& slot, const NotchGeometry& notch,
                                double t) const;
    // Draws the band's controls from the trailing edge `right` leftwards,
    // each `height` high from `top`.
    void paintBand(QPainter& painter, double right, double top, double height, HitRegions* hits) const;
    // How wide the band's controls are together, with the gaps between them.
    double bandWidth() const;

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

    std::array<PlacedPainter, std::variant_size_v<IslandContent::Payload>> m_cards;
    std::array<Motions, std::variant_size_v<IslandContent::Payload>> m_motions;
    std::vector<BandControl> m_band;
    CompactLevelPainter m_compactLevel;
    CompactLevelTimeline m_compactTimeline;
};
