#pragma once

#include <QPainterPath>
#include <QRectF>

// Rectangles with separately rounded corners in the continuous ("squircle")
// style: the curvature eases in from the straight edge instead of jumping to
// a circle's, so the corner reaches about 1.53 radii along each edge. Where
// two corners' curves do not fit along an edge, those corners fall back to
// circular arcs, shrunk to fit; a radius of half the height makes a capsule.
namespace ContinuousRect {

struct Radii {
    double topLeft = 0;
    double topRight = 0;
    double bottomRight = 0;
    double bottomLeft = 0;

    static Radii uniform(double r) { return {r, r, r, r}; }
    static Radii topBottom(double top, double bottom) { return {top, top, bottom, bottom}; }
};

// The closed outline, clockwise from the top edge.
QPainterPath path(const QRectF& rect, const Radii& radii);
inline QPainterPath path(const QRectF& rect, double radius) { return path(rect, Radii::uniform(radius)); }

// How far along each edge a continuous corner of radius r reaches.
inline constexpr double kReach = 1.52866483;

}  // namespace ContinuousRect
