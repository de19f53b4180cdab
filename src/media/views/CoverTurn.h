#pragma once

#include "model/media/CoverFlip.h"

#include <QPointF>
#include <QTransform>

// How the old and the new cover are drawn at one moment of a cover change:
// a pure function of the style, the direction and the eased progress, so any
// moment of a change can be checked without drawing it.
struct CoverTurn {
    struct Face {
        bool drawn = false;
        double angle = 0;    // degrees turned about the vertical axis through its centre
        double opacity = 1;  // 0…1
        double scale = 1;    // about its centre
        double offset = 0;   // horizontal shift, in points
        bool operator==(const Face&) const = default;
    };

    Face outgoing;         // the cover being replaced (the placeholder when there was none)
    Face incoming;         // the new cover
    bool clipped = false;  // both faces are clipped to the cover's rounded square

    // How long a change moves, in seconds.
    static constexpr double kDuration = 0.45;
    // The turn's depth: the eye stands side / kPerspective in front of the cover.
    static constexpr double kPerspective = 0.45;

    // The eased progress of a change `elapsed` seconds old: t = elapsed /
    // kDuration held to 0…1 (nothing before the start), then t²(3 − 2t).
    static double progress(double elapsed);
    // The faces at eased progress `p` of a change in `direction` (+1
    // forwards, −1 backwards) for a cover `side` points wide. Forwards, the
    // old cover turns away to one side, or slides out to the left while the
    // new one comes in from the right; backwards mirrors both.
    static CoverTurn at(CoverStyle style, int direction, double side, double p);
    // A face `side` points wide, centred on `centre`, turned by `angle`
    // degrees about its vertical axis and seen in perspective. Qt's own turn
    // about the y axis keeps a fixed eye distance; this one scales with the
    // cover, so small and large covers turn alike.
    static QTransform perspective(double angle, double side, QPointF centre);

    bool operator==(const CoverTurn&) const = default;
};
