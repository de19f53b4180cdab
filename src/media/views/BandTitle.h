#pragma once

#include "model/CardRegistry.h"
#include "model/IslandContent.h"
#include "model/NotchGeometry.h"
#include "ui/text/Marquee.h"

#include <QPainter>
#include <QRectF>

#include <optional>
#include <vector>

// The track's line in the band's right side beside a notch while the music
// card shows lyrics in place of its title: "title — artist" in 10-point
// medium text at half opacity, centred in the band's height, gliding when it
// is too long for the room it is given. None without a notch, or while the
// card shows no lyrics.
class BandTitle {
public:
    // The line of `card` in `area` (the band's room for it), if it shows one.
    static std::optional<BandTitle> of(const IslandContent::Expanded& card, const NotchGeometry& notch,
                                       const QRectF& area);
    // Registers the line for the music card.
    static void addTo(CardRegistry& cards);

    const QRectF& frame() const { return m_frame; }
    void paint(QPainter& painter, double t) const { m_line.paint(painter, m_frame, t); }
    // The line while it glides (resting at frame time t or not); none while
    // it stands still.
    std::vector<CardRegistry::Motion> motions(double t) const;

    static constexpr double kPoints = 10;
    static constexpr double kOpacity = 0.5;
    static constexpr double kSpeed = 24;
    static constexpr double kPause = 1.8;

private:
    BandTitle(Marquee line, const QRectF& frame) : m_line(std::move(line)), m_frame(frame) {}

    Marquee m_line;
    QRectF m_frame;
};
