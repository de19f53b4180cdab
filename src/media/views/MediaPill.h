#pragma once

#include "model/NotchGeometry.h"
#include "model/media/NowPlaying.h"

#include <QPainter>
#include <QRectF>

#include <vector>

class Artwork;

// The compact view of the playing track while the island is not hovered.
// Beside a notch it is the notch widened: the cover in the left wing, the
// notch itself empty, the playing bars in the right wing, no text. Without a
// notch it is a capsule of its own: cover, the title gliding over the artist,
// and the bars at the end. It fills whatever rectangle it is given.
class MediaPill {
public:
    // `cover` is the cover view to draw (its side and radius are this
    // layout's; the caller keeps it shown and on the track's cover).
    MediaPill(NowPlaying track, NotchGeometry notch, const Artwork& cover);

    // Where each part goes in `rect`.
    struct Layout {
        QRectF cover;
        QRectF bars;   // the 16 × 14 frame of the bars
        QRectF title;  // empty beside a notch
        QRectF artist;
    };
    Layout layout(const QRectF& rect) const;

    void paint(QPainter& painter, const QRectF& rect, double t) const;

    // A part that moves by itself, how often it wants a frame and for how
    // long from now it rests (the title at either end of its glide).
    struct Motion {
        QRectF rect;
        double interval;
        double still = 0;
    };
    // The moving parts in `rect` at frame time t: the bars while playing,
    // the title while it glides; none at all for a paused track whose title
    // fits.
    std::vector<Motion> motions(const QRectF& rect, double t) const;

    // The first line's text: the title, or "Not playing" when there is none.
    QString titleText() const;

    static constexpr double kNotchedCoverSide = 24;
    static constexpr double kCoverSide = 26;
    static constexpr double kCoverRadius = 6;
    static constexpr double kNotchedLead = 14;
    static constexpr double kPadding = 11;
    static constexpr double kSpacing = 9;
    static constexpr double kMinimumGap = 8;
    static constexpr double kBarsWidth = 16;
    static constexpr double kBarsHeight = 14;
    static constexpr double kTitlePoints = 11;
    static constexpr double kArtistPoints = 9.5;
    static constexpr double kLineSpacing = -1;
    static constexpr double kArtistOpacity = 0.55;
    static constexpr double kMarqueeSpeed = 24;
    static constexpr double kMarqueePause = 1.8;
    // How far past its rectangle a part's drawing may reach (antialiased edges).
    static constexpr double kSoftEdge = 2;

private:
    class Marquee title() const;
    QFont artistFont() const;

    NowPlaying m_track;
    NotchGeometry m_notch;
    const Artwork& m_cover;
};
