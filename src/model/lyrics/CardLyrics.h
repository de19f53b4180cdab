#pragma once

#include "model/lyrics/Lyrics.h"
#include "model/media/NowPlaying.h"

#include <QPainter>
#include <QRectF>

// The scrolling lyrics inside the music card. The card is media playback's
// and the lyrics view the lyrics' own, siblings that may not include each
// other: the lyrics register one of these with the card registry, and the
// card draws its lyrics through it.
class CardLyrics {
public:
    virtual ~CardLyrics() = default;

    // Draws `lyrics` of `track` filling `frame` at frame time t.
    virtual void paint(QPainter& painter, const QRectF& frame, const Lyrics& lyrics, const NowPlaying& track,
                       double t) const = 0;
    // Whether the lyrics still move after t (frames must keep coming).
    virtual bool animates(const Lyrics& lyrics, const NowPlaying& track, double t) const = 0;
};
