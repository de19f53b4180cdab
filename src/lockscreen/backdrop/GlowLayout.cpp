/*
 * Settles everything in the constructor: one pass over the other screens gathers both the shared
 * edges and the united rectangle, from which the strokes and then the turning centre follow. The
 * accessors only read that result. Screens come in y up on the desktop, while strokes and centre
 * leave y down from the screen's own top left.
 */
#include "lockscreen/backdrop/GlowLayout.h"

#include <cmath>

namespace {

// Frames are y up: a rectangle's low edge is its y, its high edge y + height.
double low(const QRectF& r) { return r.y(); }
double high(const QRectF& r) { return r.y() + r.height(); }

// Screens closer than this count as touching.
constexpr double kTouching = 2;
// They must run beside each other for more than this.
constexpr double kOverlap = 1;
// How far inside the screen's edges the strokes run.
constexpr double kInset = 2;
// The radius of the curves around the notch's housing.
constexpr double kCorner = 10;

}  // namespace

GlowLayout::GlowLayout(const ScreenInfo& screen, const QList<ScreenInfo>& screens, bool joined) {
    const QRectF f = screen.frame;
    const double w = f.width(), h = f.height();
    m_size = f.size();

    QRectF united = f;
    if (joined) {
        for (const auto& other : screens) {
            if (other.displayID == screen.displayID) continue;
            const QRectF s = other.frame;
            // Every other screen widens the union, touching or not.
            united = united.united(s);
            // Rules out screens that meet only at a corner: beside a 1000-point-high screen, one
            // raised by 998 still counts, one raised by 999 does not.
            if (low(s) < high(f) - kOverlap && high(s) > low(f) + kOverlap) {
                if (std::abs(s.left() - f.right()) < kTouching) m_shared |= right;
                if (std::abs(s.right() - f.left()) < kTouching) m_shared |= left;
            }
            if (s.left() < f.right() - kOverlap && s.right() > f.left() + kOverlap) {
                // With y up, a neighbour below meets this screen's low edge with its high one.
                if (std::abs(high(s) - low(f)) < kTouching) m_shared |= bottom;
                if (std::abs(low(s) - high(f)) < kTouching) m_shared |= top;
            }
        }
    }

    const double r = w - kInset, b = h - kInset, i = kInset;
    if (!(m_shared & top)) {
        Stroke stroke{{i, i}, {}};
        const bool notched = screen.safeAreaTop > 0 && screen.auxiliaryTopLeft && screen.auxiliaryTopRight;
        if (notched) {
            const double a = screen.auxiliaryTopLeft->width();
            const double e = w - screen.auxiliaryTopRight->width();
            const double t = screen.safeAreaTop;
            const double c = kCorner;
            // With w = 1512, both auxiliary widths 660 and a safe area of 32, a is 660 and e is
            // 852: the line leaves the top at x = 650, runs along y = 32 from 670 to 842 and is
            // back up at 862.
            stroke.steps = {
                {{a - c, i}, {}}, {{a, i + c}, QPointF(a, i)}, {{a, t - c}, {}}, {{a + c, t}, QPointF(a, t)},
                {{e - c, t}, {}}, {{e, t - c}, QPointF(e, t)}, {{e, i + c}, {}}, {{e + c, i}, QPointF(e, i)},
            };
        }
        stroke.steps.append({{r, i}, {}});
        m_strokes.append(stroke);
    }
    if (!(m_shared & right)) m_strokes.append({{r, i}, {{{r, b}, {}}}});
    if (!(m_shared & bottom)) m_strokes.append({{r, b}, {{{i, b}, {}}}});
    if (!(m_shared & left)) m_strokes.append({{i, b}, {{{i, i}, {}}}});

    // The y term is measured down from the high edge. Two equal screens side by side give (1, 0.5)
    // and (0, 0.5), the same desktop point, so their colours turn around one centre; it may fall
    // outside 0 to 1.
    m_centre = w > 0 && h > 0 ? QPointF((united.center().x() - f.left()) / w, (high(f) - united.center().y()) / h)
                              : QPointF(0.5, 0.5);
}

QPainterPath GlowLayout::path() const {
    QPainterPath path;
    for (const auto& stroke : m_strokes) {
        path.moveTo(stroke.start);
        for (const auto& step : stroke.steps) {
            if (step.control)
                path.quadTo(*step.control, step.to);
            else
                path.lineTo(step.to);
        }
    }
    return path;
}

QStringList GlowLayout::sharedEdgeNames() const {
    QStringList names;
    for (const auto& [edge, name] :
         {std::pair{top, "top"}, std::pair{right, "right"}, std::pair{bottom, "bottom"}, std::pair{left, "left"}})
        if (m_shared & edge) names.append(QString::fromLatin1(name));
    return names;
}
