#pragma once

#include "model/media/NowPlaying.h"
#include "ui/HitRegions.h"

#include <QPainter>
#include <QRectF>

#include <functional>
#include <optional>

// The expanded card's progress bar with the elapsed and total times. It
// shows the track's live position, or while a drag runs the position under
// the pointer, and is a drag region ("media.scrubber"): a press or a move
// reports the position under the pointer, a release the position to seek
// to. It draws 32 points high in whatever width it is given; the card
// repaints it every 0.2 s while it shows.
class Scrubber {
public:
    // What a drag on the bar does; each target is in seconds of the track.
    struct Input {
        std::function<void(double target)> pressed;  // the drag starts
        std::function<void(double target)> moved;
        std::function<void(double target)> released;
        std::function<void()> abandoned;  // the drag ended without a release
    };

    // `scrubbing` is the position being dragged, if a drag runs.
    Scrubber(NowPlaying track, std::optional<double> scrubbing);

    // The position shown at frame time t, in seconds: the dragged one, else
    // the track's position moved on while playing, capped at the duration.
    double position(double t) const;
    // The share of the bar filled at t, 0 to 1.
    double fraction(double t) const;
    // The target of a pointer `x` points from the bar's leading edge in a bar
    // `width` wide: that share of the duration (of 0.001 s when there is
    // none), 0 at or left of the edge, the whole at or right of the end.
    static double target(double x, double width, double duration);

    // Where the parts go in `rect` (its top-left and width; the height is kHeight).
    struct Layout {
        QRectF bar;    // the 14-point row of the three layers
        QRectF track;  // the thin full-width capsule
        QRectF fill;
        QRectF knob;  // the circle
        QRectF times;
    };
    Layout layout(const QRectF& rect, double t) const;

    // Draws the bar and times at frame time t; with `hits` and `input`, records
    // the whole rectangle as the drag region.
    void paint(QPainter& painter, const QRectF& rect, double t, HitRegions* hits = nullptr,
               const Input* input = nullptr) const;

    static constexpr double kHeight = 32;
    static constexpr double kRepaintInterval = 0.2;
    static constexpr double kBarHeight = 14;
    static constexpr double kLineHeight = 4;
    static constexpr double kRowSpacing = 5;
    static constexpr double kKnob = 9;
    static constexpr double kDraggedKnob = 12;
    static constexpr double kTimePoints = 9;
    static constexpr double kTimeOpacity = 0.5;

private:
    NowPlaying m_track;
    std::optional<double> m_scrubbing;
};
