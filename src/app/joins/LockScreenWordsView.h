#pragma once

#include "lockscreen/backdrop/LockScreenWords.h"
#include "model/lyrics/LyricClock.h"

// Joins the lock screen with the lyrics and media playback, none of which
// may include another: the backdrop draws its blobs and words through its
// own interface.
//
// The lock screen's blobs and words drawn by the program's own painters: the
// palette glow of the expanded card, and the constellation and kinetic-type
// renderers of the lyrics, lit by the lyrics' clock.
class LockScreenWordsView final : public LockScreenWords {
public:
    explicit LockScreenWordsView(LyricClock clock) : m_clock(clock) {}

    void paintBlobs(QPainter& painter, const QRectF& frame, const ArtworkPalette& palette, double t) const override;
    void paintWords(QPainter& painter, const QRectF& frame, const Words& words, double t) const override;
    const LyricClock& clock() const override { return m_clock; }

private:
    LyricClock m_clock;
};
