#pragma once

#include "model/media/NowPlaying.h"

#include <QFont>
#include <QPainter>
#include <QRectF>

class Marquee;

// The expanded card's lines about the track: the title (gliding when it is
// too long, "Not playing" when there is none), the artist, and the album
// when there is one, each on one line cut at its end.
class TrackDetails {
public:
    explicit TrackDetails(NowPlaying track);

    struct Layout {
        QRectF title;
        QRectF artist;
        QRectF album;  // empty without an album
    };
    // The lines from the top of `rect`, each its full width.
    Layout layout(const QRectF& rect) const;

    void paint(QPainter& painter, const QRectF& rect, double t) const;
    // How often the title wants a frame in `rect`: every display frame while
    // it glides, never otherwise.
    double titleInterval(const QRectF& rect) const;
    // For how long from frame time t the gliding title rests (Marquee::stillFor).
    double titleStill(const QRectF& rect, double t) const;

    Marquee title() const;
    QString titleText() const;

    static constexpr double kSpacing = 2;
    static constexpr double kTitlePoints = 15;
    static constexpr double kArtistPoints = 12;
    static constexpr double kAlbumPoints = 11;
    static constexpr double kArtistOpacity = 0.6;
    static constexpr double kAlbumOpacity = 0.35;
    static constexpr double kMarqueeSpeed = 24;
    static constexpr double kMarqueePause = 1.8;

private:
    NowPlaying m_track;
};
