#pragma once

#include "model/lyrics/Lyrics.h"
#include "model/media/ArtworkPalette.h"
#include "model/media/NowPlaying.h"
#include "ui/text/FontDesign.h"

#include <QPainter>
#include <QRectF>

#include <optional>

class LyricClock;

// The palette's drifting blobs and the lyric words as the lock-screen
// backdrop draws them. Their painters belong to media playback and to the
// lyrics, siblings the lock screen may not include, so the program hands the
// lock screen one of these; tests hand in their own. Main thread only.
class LockScreenWords {
public:
    virtual ~LockScreenWords() = default;

    // The blobs in `palette`'s colours filling `frame` at frame time t
    // (seconds since 2001). They drift on every frame.
    virtual void paintBlobs(QPainter& painter, const QRectF& frame, const ArtworkPalette& palette, double t) const = 0;

    // Which renderer draws the words.
    enum class Renderer { constellation, kinetic };
    struct Words {
        Renderer renderer = Renderer::kinetic;
        Lyrics lyrics;
        NowPlaying track;
        std::optional<ArtworkPalette> palette;
        // The constellation's horizontal span, as fractions of the width,
        // and how long a new star takes to arrive.
        double spanLower = 0;
        double spanUpper = 1;
        double arrival = 0.42;
        // The kinetic column's left inset (points), design and glow.
        double leading = 0;
        FontDesign design = FontDesign::standard;
        bool glow = false;
    };
    // The words at frame time t, lit by the lyric clock, filling `frame`.
    virtual void paintWords(QPainter& painter, const QRectF& frame, const Words& words, double t) const = 0;

    // The lyric clock the words are lit by (the user's offset and the
    // Bluetooth delay), for the views that light lyrics themselves.
    virtual const LyricClock& clock() const = 0;
};
