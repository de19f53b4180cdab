#include "ui/paint/ContinuousRect.h"

#include <algorithm>
#include <array>

namespace ContinuousRect {

namespace {

// One corner as three cubic curves from the end of one edge to the start of
// the next, in units of the radius: x along the incoming edge towards the
// corner, y along the outgoing edge away from it.
struct Cubic {
    QPointF c1, c2, to;
};
const std::array<Cubic, 3> kCorner = {{
    {{1.08849323, 0.0}, {0.86840689, 0.0}, {0.66993427, 0.06549600}},
    {{0.37282392, 0.16905899}, {0.16906013, 0.37282401}, {0.06549569, 0.66993493}},
    {{0.0, 0.86840701}, {0.0, 1.08849299}, {0.0, kReach}},
}};

struct Corner {
    QPointF at;        // the rectangle's corner point
    QPointF incoming;  // unit vector pointing back along the incoming edge
    QPointF outgoing;  // unit vector along the outgoing edge
    double radius = 0;
    bool continuous = true;
};

QPointF place(const Corner& c, QPointF unit) {
    return c.at + c.incoming * (unit.x() * c.radius) + c.outgoing * (unit.y() * c.radius);
}

// Where the corner's curve meets its incoming and outgoing edges.
double reach(const Corner& c) { return c.continuous ? kReach * c.radius : c.radius; }

void addCorner(QPainterPath& p, const Corner& c) {
    if (c.radius <= 0) {
        p.lineTo(c.at);
        return;
    }
    p.lineTo(place(c, {c.continuous ? kReach : 1.0, 0}));
    if (c.continuous) {
        for (const auto& cubic : kCorner) p.cubicTo(place(c, cubic.c1), place(c, cubic.c2), place(c, cubic.to));
    } else {
        // A circular quarter arc as one cubic (the usual 0.5523 handle).
        constexpr double k = 1 - 0.55228475;
        p.cubicTo(place(c, {k, 0}), place(c, {0, k}), place(c, {0, 1}));
    }
}

}  // namespace

QPainterPath path(const QRectF& rect, const Radii& radii) {
    const QRectF r = rect.normalized();
    const double w = r.width();
    const double h = r.height();
    const auto clampRadius = [&](double v) { return std::clamp(v, 0.0, std::min(w, h) / 2); };
    // Clockwise on screen (y down): top-left, top-right, bottom-right, bottom-left.
    std::array<Corner, 4> corners = {{
        {r.topLeft(), {0, 1}, {1, 0}, clampRadius(radii.topLeft)},
        {r.topRight(), {-1, 0}, {0, 1}, clampRadius(radii.topRight)},
        {r.bottomRight(), {0, -1}, {-1, 0}, clampRadius(radii.bottomRight)},
        {r.bottomLeft(), {1, 0}, {0, -1}, clampRadius(radii.bottomLeft)},
    }};
    // Each edge must hold both of its corners' curves; where continuous
    // curves do not fit, those two corners become circular arcs, and circular
    // arcs too large for the edge shrink in proportion.
    const double edges[4] = {w, h, w, h};  // top, right, bottom, left
    for (int e = 0; e < 4; ++e) {
        Corner& a = corners[e];
        Corner& b = corners[(e + 1) % 4];
        if (kReach * (a.radius + b.radius) > edges[e] + 1e-9) a.continuous = b.continuous = false;
    }
    for (int e = 0; e < 4; ++e) {
        Corner& a = corners[e];
        Corner& b = corners[(e + 1) % 4];
        const double sum = reach(a) + reach(b);
        if (sum > edges[e] && sum > 0) {
            const double scale = edges[e] / sum;
            a.radius *= scale;
            b.radius *= scale;
        }
    }

    QPainterPath p;
    // Start just after the top-left corner, on the top edge.
    const Corner& first = corners[0];
    p.moveTo(first.radius > 0 ? place(first, {0, first.continuous ? kReach : 1.0}) : first.at);
    for (int i = 1; i < 4; ++i) addCorner(p, corners[i]);
    addCorner(p, corners[0]);
    p.closeSubpath();
    return p;
}

}  // namespace ContinuousRect
