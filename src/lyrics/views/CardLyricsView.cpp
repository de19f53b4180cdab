/*
 * Passes the card's calls on to LyricsView: painting hands over the clock and the raw time, while
 * the animation question converts the time through the clock first.
 */
#include "lyrics/views/CardLyricsView.h"

#include "lyrics/views/LyricsView.h"
#include "model/lyrics/LyricsStyle.h"

void CardLyricsView::paint(QPainter& painter, const QRectF& frame, const Lyrics& lyrics, const NowPlaying& track,
                           double t) const {
    LyricsView::paint(painter, frame, lyrics, track, LyricsStyle::island(), m_clock, t);
}

bool CardLyricsView::animates(const Lyrics& lyrics, const NowPlaying& track, double t) const {
    return LyricsView::animates(lyrics, track, m_clock.at(track, t));
}
