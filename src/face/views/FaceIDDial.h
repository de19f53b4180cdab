#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

// The enrolment dial: a ring of short ticks that fill as the enrolment goes
// on, around the mirrored camera picture cut to a circle (or the face symbol
// while there is no picture yet). The unfilled ticks carry a shimmer running
// round the ring and the symbol pulses; a tick that turns filled or unfilled
// springs to its new height and colour. Everything drawn follows from the
// inputs, the frame time and, for the springs, what the dial was showing
// before (Springs).
class FaceIDDial {
public:
    // When each tick last turned filled or unfilled, kept from frame to frame
    // by whoever shows the dial, so that the change springs.
    class Springs {
    public:
        // Notes the filled count of this frame; a count that differs from the
        // last one took effect at `changedAt` (frame time), and each tick that
        // changes springs from where it was then. The first count noted is
        // shown at rest.
        void follow(int filled, int tickCount, double changedAt);
        // How filled tick `index` is at t: 0 unfilled, 1 filled, beyond 1 on
        // the spring's overshoot.
        double fill(int index, double t) const;
        // Whether some tick is still on its way at t.
        bool moving(double t) const;

    private:
        struct Tick {
            double from = 0;
            double to = 0;
            double at = 0;
        };
        std::vector<Tick> m_ticks;
        int m_filled = -1;
    };

    struct Tick {
        double angle = 0;   // degrees clockwise from twelve o'clock
        double radius = 0;  // from the dial's centre to the tick's centre
        double height = 0;
        QColor colour;  // opaque; the tick's opacity is apart
        double opacity = 1;
    };
    // Where everything goes in a dial of `side` points with its top-left
    // corner at the origin.
    struct Layout {
        std::vector<Tick> ticks;
        QRectF face;  // the picture's circle
        bool showsPicture = false;
        double glyphPoints = 0;  // the face symbol's size, pulse included
        QColor glyphColour;
    };

    static constexpr double kTickWidth = 2.5;
    static constexpr double kFilledHeight = 13;
    static constexpr double kUnfilledHeight = 8;
    static constexpr double kUnfilledOpacity = 0.14;
    // From the dial's edge to each tick's centre.
    static constexpr double kTickInset = 9;
    // Between the dial's edge and the picture's, on each side together.
    static constexpr double kPictureMargin = 26;
    static constexpr double kSpringResponse = 0.35;
    static constexpr double kSpringDamping = 0.6;

    // `preview`: the camera's latest frame, unmirrored. `progress` is clamped
    // to 0…1; `tickCount` is at least 1.
    FaceIDDial(double progress, std::optional<QImage> preview, int tickCount = 44);

    // The ticks filled: tickCount × progress, halves rounded away from zero.
    static int filled(double progress, int tickCount);
    // The shimmer's share of an unfilled tick's opacity at t: 1 where the
    // shimmer is, falling to 0.5 a ninth of a turn away, measured round the
    // ring both ways.
    static double shimmer(int index, int tickCount, double t);
    // The face symbol's scale at t: a slow pulse until the enrolment is all
    // but done, still from then on.
    static double glyphScale(double progress, double t);

    int filled() const { return filled(m_progress, m_tickCount); }
    Layout layout(double side, double t, const Springs* springs = nullptr) const;
    // Draws the dial centred in a `size` rectangle at the painter's origin,
    // as large as fits in it, at frame time t.
    void paint(QPainter& painter, const QSizeF& size, double t, const Springs* springs = nullptr) const;

    // Fills the circle inscribed in `square` with `image` turned left to
    // right and scaled to cover it (its aspect kept, its overhang cut), the
    // way a mirror shows the camera. Main thread only: the last circle made
    // is kept for the next frame.
    static void paintMirrored(QPainter& painter, const QImage& image, const QRectF& square);

private:
    double m_progress;
    std::optional<QImage> m_preview;
    int m_tickCount;
};
