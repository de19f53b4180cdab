#pragma once

#include "platform/screens/Screens.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>

// Where one screen's edge glow runs and around which point its colours turn.
// A pure function of the screens, in the screen's own coordinates (origin at
// its top left, y down, in points), so every case can be checked without
// drawing.
class GlowLayout {
public:
    enum Edge { top = 1, right = 2, bottom = 4, left = 8 };

    // One piece of a stroke: a straight line to `to`, or a quadratic curve
    // through `control` to `to`.
    struct Step {
        QPointF to;
        std::optional<QPointF> control;
        bool operator==(const Step&) const = default;
    };
    // One open sub-path, from `start` along its steps.
    struct Stroke {
        QPointF start;
        QList<Step> steps;
        bool operator==(const Stroke&) const = default;
    };

    // The glow of `screen` among `screens` (the desktop's displays, y up; the
    // screen itself may be among them). Joined, an edge that touches another
    // screen (within 2 points, overlapping it along the edge by more than a
    // point) is left out, and the centre is that of all the screens together.
    GlowLayout(const ScreenInfo& screen, const QList<ScreenInfo>& screens, bool joined);

    // 2 points inside the edges, one open stroke per edge not shared; the top
    // one dips around a notch's housing with 10-point rounded corners.
    const QList<Stroke>& strokes() const { return m_strokes; }
    // The strokes as one path of separate open sub-paths.
    QPainterPath path() const;
    // The turning centre as fractions of the screen's width and height.
    QPointF centre() const { return m_centre; }
    // The edges left out, as Edge flags.
    int sharedEdges() const { return m_shared; }
    // Their names ("top", "right", "bottom", "left"), in that order.
    QStringList sharedEdgeNames() const;
    // The screen's size in points.
    QSizeF size() const { return m_size; }

    bool operator==(const GlowLayout&) const = default;

private:
    QList<Stroke> m_strokes;
    QPointF m_centre;
    int m_shared = 0;
    QSizeF m_size;
};
