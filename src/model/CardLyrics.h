#pragma once

#include "model/Lyrics.h"
#include "model/NowPlaying.h"

#include <QPainter>
#include <QRectF>

// The scrolling lyrics of the music card. The lyrics views sit beside the
// media views, not under them, so the program hands the card one of these.
class CardLyrics {
public:
    virtual ~CardLyrics() = default;

    // Draws `lyrics` of `track` filling `frame` at frame time t.
    virtual void paint(QPainter& painter, const QRectF& frame, const Lyrics& lyrics, const NowPlaying& track,
                       double t) const = 0;
    // Whether the lyrics still move after t (frames must keep coming).
    virtual bool animates(const Lyrics& lyrics, const NowPlaying& track, double t) const = 0;
};
