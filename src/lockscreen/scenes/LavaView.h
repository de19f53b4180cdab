#pragma once

#include "model/media/ArtworkPalette.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

class MusicBeat;
class QPainter;

// The lava lock-screen style: five large blobs in the cover's colours
// drifting over black, the whole picture blurred into soft light. A frame
// is a function of its date, the fields and the beat level; nothing is kept
// between frames, so any moment renders offscreen.
class LavaView {
public:
    std::optional<ArtworkPalette> palette;
    bool playing = false;
    double blur = 90;  // the radius the whole picture is blurred with, points
    // When given, one still picture at this date (seconds since 2001): no
    // further frames, and the made-up beat, as a still frame has no sound.
    std::optional<double> frozenAt;

    // At most 30 frames a second.
    static constexpr double kFrameInterval = 1.0 / 30;
    static constexpr double kBlobOpacity = 0.85;

    // One blob: a circle filling `rect`, in `colour` at kBlobOpacity.
    struct Blob {
        QRectF rect;
        QColor colour;
        bool operator==(const Blob&) const = default;
    };

    // The blobs' colours: the palette's when it has any, else the accent,
    // purple and pink; blob i takes colour i mod n.
    static QList<QColor> colours(const std::optional<ArtworkPalette>& palette);
    // The drift time for a picture at `date`: slow while playing, slower still while paused.
    static double time(double date, bool playing);
    // The five blobs of a picture at `date` with beat `level` in a view of
    // `size`. A blob is as wide as its frame, unless the view is less tall:
    // then it is a circle of the view's height.
    QList<Blob> blobs(const QSizeF& size, double date, double level) const;

    // The date a frame at `frameTime` draws: `frozenAt` when given.
    double date(double frameTime) const { return frozenAt.value_or(frameTime); }
    // When the frame after one drawn at `frameTime` is due; none for a still picture.
    std::optional<double> nextFrame(double frameTime) const;
    // The beat level of the frame at `frameTime`: `beat`'s live level, or
    // the made-up beat for a still picture or without a beat.
    double level(const MusicBeat* beat, double frameTime) const;

    // Draws the frame at `frameTime` into `frame`.
    void paint(QPainter& painter, const QRectF& frame, const MusicBeat* beat, double frameTime) const;
    // Draws the picture at `date` with beat `level`: black, the blobs, all of
    // it blurred (its edges fade out) and kept inside `frame`. The blur is
    // worked at a reduced scale, which a blur this wide smooths over.
    void paintAt(QPainter& painter, const QRectF& frame, double date, double level) const;
};
