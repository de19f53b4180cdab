#pragma once

#include "model/lyrics/CardLyrics.h"
#include "model/lyrics/LyricClock.h"

// The music card's lyrics: the scrolling lyrics view in the island's style,
// lit by the lyric clock (the user's offset and the Bluetooth delay), as the
// lyrics' front door registers it for the card.
class CardLyricsView final : public CardLyrics {
public:
    explicit CardLyricsView(LyricClock clock) : m_clock(clock) {}

    void paint(QPainter& painter, const QRectF& frame, const Lyrics& lyrics, const NowPlaying& track,
               double t) const override;
    bool animates(const Lyrics& lyrics, const NowPlaying& track, double t) const override;

private:
    LyricClock m_clock;
};
