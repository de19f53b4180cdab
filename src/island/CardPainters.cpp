#include "island/CardPainters.h"

namespace {
constexpr double kBandSpacing = 8;
}  // namespace

void CardPainters::add(IslandContent::Kind kind, Painter painter) { m_cards[std::size_t(kind)] = std::move(painter); }

void CardPainters::addTimeline(IslandContent::Kind kind, Timeline timeline) {
    m_timelines[std::size_t(kind)] = std::move(timeline);
}

double CardPainters::redrawInterval(const IslandContent& content, double t) const {
    const Timeline& timeline = m_timelines[std::size_t(content.kind())];
    return timeline ? timeline(content.payload(), t) : 0;
}

void CardPainters::addBandControl(double width, BandPainter painter) { m_band.push_back({width, std::move(painter)}); }

bool CardPainters::paint(QPainter& painter, const IslandContent& content, const QRectF& slot, double t,
                         HitRegions* hits) const {
    const Painter& paint = m_cards[std::size_t(content.kind())];
    if (!paint) return false;
    paint(painter, content.payload(), slot, t, hits);
    return true;
}

void CardPainters::paintBand(QPainter& painter, double right, double top, double height, HitRegions* hits) const {
    double x = right;
    for (const auto& control : m_band) {
        x -= control.width;
        control.paint(painter, QRectF(x, top, control.width, height), hits);
        x -= kBandSpacing;
    }
}
