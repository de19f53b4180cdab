/*
 * Builds the line afresh from the card payload for each paint and each motion query, so no state
 * is kept between frames. Both callbacks go through of(), which decides whether there is a line at
 * all, and the frame time passed in tells the marquee how far it has glided.
 */
#include "media/views/BandTitle.h"

#include "ui/Palette.h"
#include "ui/text/TextMeasurer.h"

std::optional<BandTitle> BandTitle::of(const IslandContent::Expanded& card, const NotchGeometry& notch,
                                       const QRectF& area) {
    if (!notch.hasNotch || !card.showingLyrics) return std::nullopt;
    Marquee line(card.track.title + QStringLiteral(" — ") + card.track.artist,
                 TextMeasurer::systemFont(kPoints, QFont::Medium), Palette::withOpacity(Palette::text(), kOpacity),
                 kSpeed, kPause);
    const double h = line.height();
    const QRectF frame(area.left(), area.center().y() - h / 2, area.width(), h);
    return BandTitle(std::move(line), frame);
}

std::vector<CardRegistry::Motion> BandTitle::motions(double t) const {
    // An interval of 0 means nothing glides, so no repaint is asked for.
    if (const double interval = m_line.frameInterval(m_frame.width()); interval > 0)
        return {{m_frame, interval, m_line.stillFor(m_frame.width(), t)}};
    return {};
}

void BandTitle::addTo(CardRegistry& cards) {
    cards.addBandTitle(
        IslandContent::Kind::expanded,
        [](QPainter& painter, const IslandContent::Payload& payload, const QRectF& area, const NotchGeometry& notch,
           double t, HitRegions*) {
            if (const auto title = of(std::get<IslandContent::Expanded>(payload), notch, area))
                title->paint(painter, t);
        },
        [](const IslandContent::Payload& payload, const QRectF& area, const NotchGeometry& notch, double t) {
            const auto title = of(std::get<IslandContent::Expanded>(payload), notch, area);
            return title ? title->motions(t) : std::vector<CardRegistry::Motion>{};
        });
}
