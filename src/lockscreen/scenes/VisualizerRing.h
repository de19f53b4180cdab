#pragma once

#include <QColor>
#include <QPointF>

#include <algorithm>

#include <optional>
#include <vector>

// The visualizer style's ring: `count` bars around the round cover, dancing
// with time and the beat while the track plays and resting at one short
// height otherwise, with a glow in their colour.
//
// A value: every frame is a function of these fields, the frame time and the
// beat level. The one animated change, playing to resting and back, eases
// out over 0.4 s from the time it happened (`playingChange`, kept by the
// host). Lengths in points, y down.
struct VisualizerRing {
    // The last change of `playing`: when, and how far the bars danced then
    // (1 fully, 0 at rest).
    struct Change {
        double at = 0;
        double from = 0;
        bool operator==(const Change&) const = default;
    };

    double side = 0;  // the cover's side
    QColor colour;
    bool playing = false;
    int count = 64;
    std::optional<Change> playingChange;

    static constexpr double kEase = 0.4;   // seconds, ease-out
    static constexpr double kRest = 0.03;  // a bar's height at rest, × side

    // The square the ring is drawn in, 1.6 × side.
    double canvasSide() const { return 1.6 * side; }
    // Where the bars start from the centre, their amplitude and line width.
    double innerRadius() const { return 0.5 * side + 10; }
    static double amplitude(double level) { return 0.06 + 0.16 * level; }
    double lineWidth() const { return std::max(3.0, 0.012 * side); }

    // How far the bars dance at t: 1 while playing, 0 at rest, eased between.
    static double dance(bool playing, const std::optional<Change>& change, double t);
    double dance(double t) const { return dance(playing, playingChange, t); }
    // The change to keep when `playing` turns at t.
    static Change changed(bool wasPlaying, const std::optional<Change>& previous, double t) {
        return {t, dance(wasPlaying, previous, t)};
    }

    // The bars' heights at frame time t (seconds since 2001, not reduced)
    // with the beat at `level`, as fractions of the side: the dancing sum
    // of three sines times the amplitude, plus the resting 0.03, weighted by
    // dance(); none for a count of 0.
    std::vector<double> heights(double t, double level) const;
    // A bar's direction: 2π i / count, clockwise from 3 o'clock.
    double angle(int i) const;
    // Whether frames after t still move: while playing or easing to rest.
    bool moves(double t) const;
};
