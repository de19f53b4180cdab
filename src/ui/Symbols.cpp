/*
 * Draws named symbols as vector paths. draw() moves and scales the painter to a unit square, picks
 * the stroke width for the weight, looks the name up in a table built once, and runs the function
 * found there with an Ink that carries painter, colour and width. A name not in the table gets a
 * faint placeholder square. The drawings share no changing state, so symbols can be drawn in any
 * order. pulseOpacity() stands apart: it is pure arithmetic on a time value.
 */
#include "ui/Symbols.h"

#include <QHash>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <numbers>

namespace Symbols {

namespace {

// Every drawing works in a unit square centred on the origin, y down; the
// painter is scaled so that 1 unit is the symbol's side.
struct Ink {
    // Borrowed, not owned: an Ink must not outlive the painter it was made with.
    QPainter& p;
    QColor colour;
    double line;  // stroke width in units

    // The pen width is in the scaled units, so it grows with the symbol: at 10 points and DemiBold
    // it is 0.105 × 12 = 1.26 of the caller's units. Round caps and joins reach half a line past
    // the points of a path, which is why the drawings keep their coordinates a little inside ±0.5.
    void stroke(const QPainterPath& path, double widthFactor = 1) const {
        QPen pen(colour, line * widthFactor, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.strokePath(path, pen);
    }
    void fill(const QPainterPath& path) const { p.fillPath(path, colour); }
};

QPainterPath roundedRect(double x, double y, double w, double h, double r) {
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

QPainterPath ellipse(double cx, double cy, double rx, double ry) {
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), rx, ry);
    return path;
}

// An arc of the circle (cx, cy, r) from `from` to `to` degrees, clockwise on screen from 3 o'clock.
QPainterPath arc(double cx, double cy, double rx, double ry, double from, double to) {
    QPainterPath path;
    const QRectF box(cx - rx, cy - ry, 2 * rx, 2 * ry);
    // Qt measures arc angles counter-clockwise, so both the start and the sweep are negated. From
    // -90 to 90, for example, starts at Qt's 90 (the top) and sweeps -180 through 3 o'clock to the
    // bottom. arcMoveTo puts the pen on the ellipse first; without it arcTo would add a line from
    // the path's origin.
    path.arcMoveTo(box, -from);
    path.arcTo(box, -from, -(to - from));
    return path;
}

void faceid(const Ink& ink) {
    // Four corner brackets around a face: two eyes, a nose and a smile.
    QPainterPath brackets;
    const double e = 0.44;  // bracket corner
    const double arm = 0.2;
    const double r = 0.1;
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
            // The two signs mirror one corner into four. For sx = sy = 1 the bracket runs from
            // (0.44, 0.14) down to (0.44, 0.34), curves round the corner to (0.34, 0.44) and ends
            // at (0.14, 0.44).
            brackets.moveTo(sx * e, sy * (e - arm - r));
            brackets.lineTo(sx * e, sy * (e - r));
            brackets.quadTo(sx * e, sy * e, sx * (e - r), sy * e);
            brackets.lineTo(sx * (e - r - arm), sy * e);
        }
    ink.stroke(brackets);
    QPainterPath face;
    face.moveTo(-0.14, -0.13);
    face.lineTo(-0.14, -0.05);
    face.moveTo(0.14, -0.13);
    face.lineTo(0.14, -0.05);
    face.moveTo(0.02, -0.12);
    face.lineTo(0.02, 0.05);
    face.lineTo(-0.03, 0.05);
    face.moveTo(-0.15, 0.13);
    face.quadTo(0, 0.24, 0.15, 0.13);
    ink.stroke(face);
}

void touchid(const Ink& ink) {
    // Nested open loops of a fingerprint.
    QPainterPath rings;
    for (int i = 0; i < 4; ++i) {
        const double r = 0.1 + i * 0.11;
        // The radii are 0.1, 0.21, 0.32 and 0.43. Each arc passes over the top (270 degrees) and
        // opens downwards, its sweep growing from 140 degrees for the innermost to 164 for the
        // outermost.
        rings.addPath(arc(0, 0.04, r, r * 1.05, 200 - i * 4, 340 + i * 4));
    }
    QPainterPath core;
    core.moveTo(0, -0.02);
    core.lineTo(0, 0.3);
    core.moveTo(-0.1, 0.05);
    core.quadTo(-0.1, 0.3, -0.2, 0.38);
    core.moveTo(0.1, 0.05);
    core.quadTo(0.1, 0.3, 0.2, 0.4);
    // The loops are 0.11 apart, so the thinner line keeps them separate: at Bold 0.12 × 0.8 =
    // 0.096 still leaves a gap, while the full 0.12 would run them together.
    ink.stroke(rings, 0.8);
    ink.stroke(core, 0.8);
}

void cup(const Ink& ink, bool filled) {
    QPainterPath body;
    body.moveTo(-0.36, -0.2);
    body.lineTo(0.2, -0.2);
    body.lineTo(0.16, 0.12);
    body.quadTo(0.13, 0.24, 0.0, 0.24);
    body.lineTo(-0.2, 0.24);
    body.quadTo(-0.33, 0.24, -0.36, 0.12);
    body.closeSubpath();
    // The right half of an ellipse, from its top to its bottom, so that the handle's open side
    // faces the cup.
    QPainterPath handle = arc(0.23, -0.04, 0.13, 0.1, -90, 90);
    QPainterPath saucer;
    saucer.moveTo(-0.46, 0.36);
    saucer.lineTo(0.32, 0.36);
    // The outline is stroked in both variants, which keeps the filled cup exactly as large as the
    // empty one when a view switches between them.
    if (filled) ink.fill(body);
    ink.stroke(body);
    ink.stroke(handle);
    ink.stroke(saucer);
    QPainterPath steam;
    steam.moveTo(-0.18, -0.3);
    steam.quadTo(-0.24, -0.38, -0.18, -0.46);
    steam.moveTo(0.02, -0.3);
    steam.quadTo(-0.04, -0.38, 0.02, -0.46);
    ink.stroke(steam, 0.8);
}

void musicNote(const Ink& ink) {
    QPainterPath head = ellipse(-0.16, 0.28, 0.17, 0.13);
    ink.fill(head);
    QPainterPath stem;
    // The stem stands at x = 0, just inside the head's right edge at -0.16 + 0.17 = 0.01, so the
    // two shapes join without a gap.
    stem.moveTo(0.0, 0.28);
    stem.lineTo(0.0, -0.42);
    stem.quadTo(0.14, -0.2, 0.32, -0.14);
    ink.stroke(stem, 1.2);
}

void trayFull(const Ink& ink) {
    QPainterPath tray;
    tray.moveTo(-0.46, 0.0);
    tray.lineTo(-0.2, 0.0);
    // The curve ends at its control point's height, so the lip really dips to 0.12 in the middle.
    tray.quadTo(-0.16, 0.12, 0, 0.12);
    tray.quadTo(0.16, 0.12, 0.2, 0.0);
    tray.lineTo(0.46, 0.0);
    tray.lineTo(0.46, 0.32);
    tray.quadTo(0.46, 0.4, 0.38, 0.4);
    tray.lineTo(-0.38, 0.4);
    tray.quadTo(-0.46, 0.4, -0.46, 0.32);
    tray.closeSubpath();
    ink.fill(tray);
    QPainterPath sheets;
    sheets.moveTo(-0.3, -0.12);
    sheets.lineTo(0.3, -0.12);
    sheets.moveTo(-0.24, -0.28);
    sheets.lineTo(0.24, -0.28);
    ink.stroke(sheets);
}

void calendar(const Ink& ink) {
    ink.stroke(roundedRect(-0.42, -0.36, 0.84, 0.76, 0.12));
    // Laid over the top of the outline with the same left, top and width, so it reads as the
    // page's solid header; the dots start below it.
    ink.fill(roundedRect(-0.42, -0.36, 0.84, 0.2, 0.08));
    QPainterPath dots;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) dots.addEllipse(QPointF(-0.2 + col * 0.2, 0.02 + row * 0.18), 0.045, 0.045);
    ink.fill(dots);
}

void gearshape(const Ink& ink) {
    // A wheel of eight teeth around a hole.
    QPainterPath wheel;
    constexpr int kTeeth = 8;
    for (int i = 0; i < 2 * kTeeth; ++i) {
        // Each tooth and each gap spans a sixteenth of the turn, its edges a little in.
        const double r = i % 2 == 0 ? 0.46 : 0.34;
        // A step is 22.5 degrees and a tooth or gap takes 0.8 of it, 18 degrees. Tooth 0 spans -9
        // to 9 at radius 0.46 and gap 1 spans 13.5 to 31.5 at 0.34; the 4.5 degrees between them
        // become the sloping flank, drawn by the lineTo to the next a.
        const double from = (i - 0.4) * std::numbers::pi / kTeeth;
        const double to = (i + 0.4) * std::numbers::pi / kTeeth;
        const QPointF a(r * std::cos(from), r * std::sin(from));
        const QPointF b(r * std::cos(to), r * std::sin(to));
        if (i == 0)
            wheel.moveTo(a);
        else
            wheel.lineTo(a);
        wheel.lineTo(b);
    }
    wheel.closeSubpath();
    ink.stroke(wheel);
    ink.stroke(ellipse(0, 0, 0.13, 0.13));
}

void lockDisplay(const Ink& ink) {
    // A screen on its stand, a padlock on the screen.
    ink.stroke(roundedRect(-0.46, -0.38, 0.92, 0.6, 0.08));
    QPainterPath stand;
    // The post starts on the screen's lower edge, -0.38 + 0.6 = 0.22. It stops 0.02 above the
    // foot, a gap the line's own thickness closes.
    stand.moveTo(0, 0.22);
    stand.lineTo(0, 0.36);
    stand.moveTo(-0.18, 0.38);
    stand.lineTo(0.18, 0.38);
    ink.stroke(stand);
    ink.fill(roundedRect(-0.12, -0.1, 0.24, 0.18, 0.03));
    // The shackle is the upper half of an ellipse centred on the body's top edge, so both its
    // ends, at x = ±0.08, land on the body, which is 0.12 wide to either side.
    ink.stroke(arc(0, -0.1, 0.08, 0.1, 180, 360), 0.8);
}

void squareGrid(const Ink& ink) {
    // Four rounded squares, two by two.
    for (const double x : {-0.42, 0.06})
        for (const double y : {-0.42, 0.06}) ink.stroke(roundedRect(x, y, 0.36, 0.36, 0.08));
}

void bellFill(const Ink& ink) {
    QPainterPath bell;
    bell.moveTo(-0.4, 0.24);
    bell.quadTo(-0.28, 0.14, -0.28, -0.04);
    bell.quadTo(-0.28, -0.36, 0, -0.38);
    bell.quadTo(0.28, -0.36, 0.28, -0.04);
    bell.quadTo(0.28, 0.14, 0.4, 0.24);
    bell.closeSubpath();
    ink.fill(bell);
    // A half-width stroke in the fill's colour rounds off the sharp corners at the rim; it widens
    // the bell by a quarter of a line on each side.
    ink.stroke(bell, 0.5);
    ink.fill(ellipse(0, 0.34, 0.09, 0.07));
    ink.fill(ellipse(0, -0.42, 0.05, 0.05));
}

void timer(const Ink& ink) {
    ink.stroke(ellipse(0, 0.06, 0.38, 0.38));
    QPainterPath marks;
    // The stem starts on the ring's top, 0.06 - 0.38 = -0.32, and the hand starts at the ring's
    // centre, (0, 0.06). Moving the ring means moving both.
    marks.moveTo(0, -0.32);
    marks.lineTo(0, -0.46);
    marks.moveTo(0, 0.06);
    marks.lineTo(0.16, -0.1);
    ink.stroke(marks);
}

void docOnClipboard(const Ink& ink) {
    ink.stroke(roundedRect(-0.36, -0.34, 0.62, 0.78, 0.08));
    ink.fill(roundedRect(-0.18, -0.44, 0.26, 0.14, 0.05));
    QPainterPath doc;
    doc.moveTo(-0.08, 0.02);
    doc.lineTo(0.46, 0.02);
    doc.lineTo(0.46, 0.48);
    doc.lineTo(-0.08, 0.48);
    doc.closeSubpath();
    ink.stroke(doc);
    QPainterPath lines;
    lines.moveTo(0.04, 0.18);
    lines.lineTo(0.34, 0.18);
    lines.moveTo(0.04, 0.32);
    lines.lineTo(0.26, 0.32);
    ink.stroke(lines, 0.8);
}

void personCropCircle(const Ink& ink) {
    ink.stroke(ellipse(0, 0, 0.44, 0.44));
    ink.fill(ellipse(0, -0.1, 0.14, 0.14));
    QPainterPath shoulders;
    // The shoulders are shaped to fit inside the ring, so no clipping is needed: their corners lie
    // about 0.425 from the centre, against the ring's 0.44.
    shoulders.moveTo(-0.28, 0.32);
    shoulders.quadTo(-0.22, 0.1, 0, 0.1);
    shoulders.quadTo(0.22, 0.1, 0.28, 0.32);
    shoulders.quadTo(0, 0.48, -0.28, 0.32);
    ink.fill(shoulders);
}

// Stands in for a name that has no drawing. It works on a second Ink at half the alpha, as the one
// passed in is const, and so follows the caller's colour and any fade already in it.
void placeholder(const Ink& ink) {
    QColor faint = ink.colour;
    faint.setAlphaF(faint.alphaF() * 0.5);
    Ink soft{ink.p, faint, ink.line};
    soft.stroke(roundedRect(-0.36, -0.36, 0.72, 0.72, 0.14));
}

// Controls of the timer card.
void chevron(const Ink& ink, double direction) {
    QPainterPath v;
    // With y pointing down, direction 1 puts the tip at -0.16, above the ends, and points up; -1
    // mirrors it to point down.
    v.moveTo(-0.3, 0.14 * direction);
    v.lineTo(0, -0.16 * direction);
    v.lineTo(0.3, 0.14 * direction);
    ink.stroke(v, 1.2);
}

// Pointing left (-1) or right (1): the calendar grid's steps.
void sidewaysChevron(const Ink& ink, double direction) {
    QPainterPath v;
    v.moveTo(-0.14 * direction, -0.3);
    v.lineTo(0.16 * direction, 0);
    v.lineTo(-0.14 * direction, 0.3);
    ink.stroke(v, 1.2);
}

void pauseFill(const Ink& ink) {
    ink.fill(roundedRect(-0.3, -0.38, 0.2, 0.76, 0.05));
    ink.fill(roundedRect(0.1, -0.38, 0.2, 0.76, 0.05));
}

void playFill(const Ink& ink) {
    QPainterPath play;
    play.moveTo(-0.26, -0.4);
    play.lineTo(0.4, 0);
    play.lineTo(-0.26, 0.4);
    play.closeSubpath();
    ink.fill(play);
    // Rounds the triangle's corners, as the fill alone would leave them sharp.
    ink.stroke(play, 0.5);
}

void xmark(const Ink& ink) {
    QPainterPath cross;
    cross.moveTo(-0.3, -0.3);
    cross.lineTo(0.3, 0.3);
    cross.moveTo(0.3, -0.3);
    cross.lineTo(-0.3, 0.3);
    ink.stroke(cross, 1.2);
}

void alarmFill(const Ink& ink) {
    ink.fill(ellipse(0, 0.06, 0.36, 0.36));
    QPainterPath bells;
    bells.moveTo(-0.42, -0.2);
    bells.quadTo(-0.42, -0.42, -0.2, -0.42);
    bells.moveTo(0.42, -0.2);
    bells.quadTo(0.42, -0.42, 0.2, -0.42);
    bells.moveTo(-0.22, 0.36);
    bells.lineTo(-0.32, 0.48);
    bells.moveTo(0.22, 0.36);
    bells.lineTo(0.32, 0.48);
    ink.stroke(bells);
    // The hands are painted over the disc, not erased from it, so they must come after the fill
    // and match only a black background. Their alpha is the ink's, so that they fade together with
    // the symbol.
    QPainterPath hands;
    hands.moveTo(0, -0.12);
    hands.lineTo(0, 0.08);
    hands.lineTo(0.12, 0.16);
    // The hands are cut out in the island's black.
    Ink{ink.p, QColor(0, 0, 0, ink.colour.alpha()), ink.line}.stroke(hands);
}

void trayAndArrowDown(const Ink& ink) {
    QPainterPath tray;
    tray.moveTo(-0.46, 0.08);
    tray.lineTo(-0.2, 0.08);
    tray.quadTo(-0.16, 0.2, 0, 0.2);
    tray.quadTo(0.16, 0.2, 0.2, 0.08);
    tray.lineTo(0.46, 0.08);
    tray.lineTo(0.46, 0.36);
    tray.quadTo(0.46, 0.44, 0.38, 0.44);
    tray.lineTo(-0.38, 0.44);
    tray.quadTo(-0.46, 0.44, -0.46, 0.36);
    tray.closeSubpath();
    ink.fill(tray);
    QPainterPath arrow;
    arrow.moveTo(0, -0.46);
    // The tip stops at 0.02 while the tray's lip dips to 0.2 below it, which leaves a visible gap
    // even after half a line's thickness.
    arrow.lineTo(0, 0.02);
    arrow.moveTo(-0.16, -0.14);
    arrow.lineTo(0, 0.02);
    arrow.lineTo(0.16, -0.14);
    ink.stroke(arrow);
}

// A page with its top-right corner folded: a file of any kind.
void doc(const Ink& ink) {
    QPainterPath page;
    page.moveTo(-0.34, -0.44);
    page.lineTo(0.12, -0.44);
    page.lineTo(0.34, -0.22);
    page.lineTo(0.34, 0.44);
    page.lineTo(-0.34, 0.44);
    page.closeSubpath();
    // The fold is a second subpath whose ends meet the page's cut corner, so together they close
    // the small triangle.
    page.moveTo(0.12, -0.44);
    page.lineTo(0.12, -0.22);
    page.lineTo(0.34, -0.22);
    ink.stroke(page);
}

// A loudspeaker on the left with `waves` arcs of sound; none and a slash when muted.
void speaker(const Ink& ink, int waves, bool slash) {
    // Keeps the symbol roughly centred: each wave needs room on the right and moves the body 0.02
    // left, so three waves move it 0.06. When muted there are no arcs, and the body moves 0.12
    // right, under the slash.
    const double shift = slash ? 0.12 : -0.02 * waves;
    QPainterPath body;
    body.moveTo(-0.42 + shift, -0.12);
    body.lineTo(-0.28 + shift, -0.12);
    body.lineTo(-0.08 + shift, -0.32);
    body.lineTo(-0.08 + shift, 0.32);
    body.lineTo(-0.28 + shift, 0.12);
    body.lineTo(-0.42 + shift, 0.12);
    body.closeSubpath();
    ink.fill(body);
    for (int i = 0; i < waves; ++i) {
        // The arcs share a centre on the cone's right edge and have radii 0.14, 0.27 and 0.40,
        // each a quarter turn facing right.
        const double r = 0.14 + 0.13 * i;
        ink.stroke(arc(-0.08 + shift, 0, r, r, -45, 45), 0.8);
    }
    if (slash) {
        QPainterPath line;
        line.moveTo(-0.4, -0.4);
        line.lineTo(0.4, 0.4);
        ink.stroke(line);
    }
}

// A sun: a disc with eight rays, short ones for a dim display.
void sun(const Ink& ink, bool bright) {
    ink.fill(ellipse(0, 0, bright ? 0.17 : 0.15, bright ? 0.17 : 0.15));
    QPainterPath rays;
    // Rays start 0.1 or more outside the disc, so they stay detached from it; they are 0.18 long
    // when bright and 0.09 when dim.
    const double inner = 0.27, outer = bright ? 0.45 : 0.36;
    for (int i = 0; i < 8; ++i) {
        const double a = i * std::numbers::pi / 4;
        rays.moveTo(inner * std::cos(a), inner * std::sin(a));
        rays.lineTo(outer * std::cos(a), outer * std::sin(a));
    }
    ink.stroke(rays, bright ? 1 : 0.8);
}

void checkmarkCircleFill(const Ink& ink) {
    ink.fill(ellipse(0, 0, 0.46, 0.46));
    // Drawn after the disc, since it is black paint on top of it and not a hole.
    QPainterPath check;
    check.moveTo(-0.2, 0.0);
    check.lineTo(-0.05, 0.16);
    check.lineTo(0.22, -0.16);
    // The tick is cut out in the island's black.
    Ink{ink.p, QColor(0, 0, 0, ink.colour.alpha()), ink.line}.stroke(check);
}

// An empty ring: a step not done yet.
void circle(const Ink& ink) { ink.stroke(ellipse(0, 0, 0.42, 0.42)); }

// A battery lying on its side, filled to `share` (0 to 1); a bolt cut across
// it while plugged in.
void battery(const Ink& ink, double share, bool bolt) {
    ink.stroke(roundedRect(-0.46, -0.22, 0.84, 0.44, 0.12));
    ink.fill(roundedRect(0.42, -0.08, 0.06, 0.16, 0.03));
    // A full charge is 0.68 wide, from -0.38 to 0.30, which leaves 0.08 to the outline on either
    // side. A quarter gives 0.17 and ends at -0.21; zero draws the outline alone. The share is not
    // clamped here, so callers must keep it within 0 to 1.
    if (share > 0) ink.fill(roundedRect(-0.38, -0.14, 0.68 * share, 0.28, 0.06));
    if (!bolt) return;
    QPainterPath flash;
    flash.moveTo(0.04, -0.3);
    flash.lineTo(-0.14, 0.04);
    flash.lineTo(-0.01, 0.04);
    flash.lineTo(-0.06, 0.3);
    flash.lineTo(0.14, -0.04);
    flash.lineTo(0.01, -0.04);
    flash.closeSubpath();
    // Edged in the island's black so it reads over the fill.
    Ink{ink.p, QColor(0, 0, 0, ink.colour.alpha()), ink.line}.stroke(flash, 0.9);
    // Filled after the black edge is stroked, so the bolt covers the edge's inner half and keeps
    // its own size, with a dark rim left outside it.
    ink.fill(flash);
}

// A camera's body with the viewfinder's hump and the lens; crossed out when
// there is no camera to use.
void camera(const Ink& ink, bool slash) {
    QPainterPath body;
    body.moveTo(-0.44, -0.12);
    body.quadTo(-0.44, -0.22, -0.34, -0.22);
    body.lineTo(-0.18, -0.22);
    body.lineTo(-0.12, -0.32);
    body.lineTo(0.12, -0.32);
    body.lineTo(0.18, -0.22);
    body.lineTo(0.34, -0.22);
    body.quadTo(0.44, -0.22, 0.44, -0.12);
    body.lineTo(0.44, 0.22);
    body.quadTo(0.44, 0.32, 0.34, 0.32);
    body.lineTo(-0.34, 0.32);
    body.quadTo(-0.44, 0.32, -0.44, 0.22);
    body.closeSubpath();
    ink.stroke(body);
    ink.stroke(ellipse(0, 0.04, 0.14, 0.14));
    if (slash) {
        // Edged in the island's black so it reads across the body.
        QPainterPath line;
        line.moveTo(-0.42, -0.42);
        line.lineTo(0.42, 0.42);
        // The black line goes first and is wider than the slash, leaving a rim of (2.6 - 1) / 2 =
        // 0.8 of a line on each side once the slash is drawn over it.
        Ink{ink.p, QColor(0, 0, 0, ink.colour.alpha()), ink.line}.stroke(line, 2.6);
        ink.stroke(line);
    }
}

// Over-ear headphones: a headband arc and two cups.
void headphones(const Ink& ink) {
    // The band ends at x = ±0.36, y = 0.04, the middle of each cup's top edge.
    ink.stroke(arc(0, 0.04, 0.36, 0.4, 180, 360));
    ink.fill(roundedRect(-0.44, 0.04, 0.16, 0.34, 0.06));
    ink.fill(roundedRect(0.28, 0.04, 0.16, 0.34, 0.06));
}

// A pair of in-ear buds, each a head with a short stem.
void earbuds(const Ink& ink) {
    for (const double sx : {-1.0, 1.0}) {
        ink.fill(ellipse(sx * 0.22, -0.16, 0.15, 0.15));
        QPainterPath stem;
        // The stem starts inside the head, whose lower edge is at -0.01, and sits towards the
        // outer side; sx mirrors the pair.
        stem.moveTo(sx * 0.28, -0.06);
        stem.lineTo(sx * 0.28, 0.36);
        ink.stroke(stem, 1.3);
    }
}

// A speech bubble with a tail at its lower left and two quotation marks
// inside: lyrics.
void quoteBubble(const Ink& ink, bool filled) {
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(-0.44, -0.36, 0.88, 0.62), 0.22, 0.22);
    QPainterPath tail;
    tail.moveTo(-0.26, 0.2);
    tail.lineTo(-0.34, 0.44);
    tail.lineTo(-0.06, 0.24);
    tail.closeSubpath();
    // Merged into one shape so that the outline has no line across the tail's root. Kept as two
    // overlapping subpaths, the default odd-even fill would also leave the overlap empty.
    bubble = bubble.united(tail);
    QPainterPath marks;
    for (const double x : {-0.14, 0.1}) {
        marks.addEllipse(QPointF(x, -0.08), 0.07, 0.07);
        // Each mark's tail leaves the dot's right edge and curls down to the left; the thin stroke
        // below gives it body.
        marks.moveTo(x + 0.07, -0.08);
        marks.quadTo(x + 0.07, 0.06, x - 0.03, 0.1);
    }
    if (filled) {
        ink.fill(bubble);
        // The marks are cut out in the island's black.
        const Ink cut{ink.p, QColor(0, 0, 0, ink.colour.alpha()), ink.line};
        cut.fill(marks);
        cut.stroke(marks, 0.6);
    } else {
        ink.stroke(bubble);
        ink.fill(marks);
        ink.stroke(marks, 0.6);
    }
}

// A five-pointed star: the favourite.
void star(const Ink& ink, bool filled) {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        // Starts at the top and turns 36 degrees a step, alternating between tips at 0.48 and
        // notches at 0.2. The centre is lowered by 0.04 because the lower tips reach only 0.48 ×
        // cos 36° = 0.39 below it: the star then spans -0.44 to about 0.43.
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double r = i % 2 == 0 ? 0.48 : 0.2;
        const QPointF point(r * std::cos(a), 0.04 + r * std::sin(a));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    if (filled) ink.fill(path);
    ink.stroke(path, 0.9);
}

// An arrow head at `tip` pointing along (dx, dy).
QPainterPath arrowHead(QPointF tip, double dx, double dy) {
    // The direction must have length 1, because the head's size scales with it. For a tip at
    // (0.44, -0.24) pointing right, the barbs end at (0.31, -0.11) and (0.31, -0.37), 45 degrees
    // to either side of the shaft.
    const double size = 0.13;
    QPainterPath head;
    head.moveTo(tip.x() - size * dx - size * dy, tip.y() - size * dy + size * dx);
    head.lineTo(tip);
    head.lineTo(tip.x() - size * dx + size * dy, tip.y() - size * dy - size * dx);
    return head;
}

// Two crossing arrows to the right: shuffle.
void shuffle(const Ink& ink) {
    QPainterPath lines;
    lines.moveTo(-0.44, -0.24);
    lines.lineTo(-0.2, -0.24);
    // The control points share the height of the ends next to them, so the curve leaves and
    // arrives level. Its twin below mirrors it, and the two cross at (0.02, 0).
    lines.cubicTo(0.02, -0.24, 0.02, 0.24, 0.24, 0.24);
    lines.lineTo(0.42, 0.24);
    lines.moveTo(-0.44, 0.24);
    lines.lineTo(-0.2, 0.24);
    lines.cubicTo(0.02, 0.24, 0.02, -0.24, 0.24, -0.24);
    lines.lineTo(0.42, -0.24);
    lines.addPath(arrowHead(QPointF(0.44, -0.24), 1, 0));
    lines.addPath(arrowHead(QPointF(0.44, 0.24), 1, 0));
    ink.stroke(lines);
}

// A loop of two arrows: repeat; with a small "1" inside for one song.
void repeat(const Ink& ink, bool one) {
    QPainterPath loop;
    loop.moveTo(-0.42, 0.04);
    loop.lineTo(-0.42, -0.06);
    loop.quadTo(-0.42, -0.22, -0.26, -0.22);
    loop.lineTo(0.4, -0.22);
    loop.addPath(arrowHead(QPointF(0.42, -0.22), 1, 0));
    // The second half is the first turned by 180 degrees: every coordinate changes sign. The
    // halves stay apart, which leaves the openings in the loop.
    loop.moveTo(0.42, -0.04);
    loop.lineTo(0.42, 0.06);
    loop.quadTo(0.42, 0.22, 0.26, 0.22);
    loop.lineTo(-0.4, 0.22);
    loop.addPath(arrowHead(QPointF(-0.42, 0.22), -1, 0));
    ink.stroke(loop);
    if (one) {
        QPainterPath digit;
        // Spans -0.11 to 0.11, between the loop's rails at ±0.22, with a thinner line so that it
        // doesn't touch them.
        digit.moveTo(-0.05, -0.06);
        digit.lineTo(0.02, -0.11);
        digit.lineTo(0.02, 0.11);
        ink.stroke(digit, 0.7);
    }
}

// Two filled triangles pointing the same way: skip back (-1) or forward (1).
void skip(const Ink& ink, double direction) {
    QPainterPath triangles;
    for (const double start : {-0.44, 0.0}) {
        // For 1 the triangles run from -0.44 to 0 and from 0 to 0.44; for -1 the bases flip to
        // 0.44 and 0 and the tips point left. They meet without overlapping, so the direction must
        // be exactly 1 or -1.
        const double base = direction > 0 ? start : -start;
        const double tip = base + 0.44 * direction;
        triangles.moveTo(base, -0.3);
        triangles.lineTo(tip, 0);
        triangles.lineTo(base, 0.3);
        triangles.closeSubpath();
    }
    ink.fill(triangles);
    ink.stroke(triangles, 0.4);
}

using Drawing = std::function<void(const Ink&)>;

// Maps the exact, case-sensitive name to its drawing; several device names share one. The table is
// built on the first call and only read afterwards. A new symbol needs its function and a row
// here, or draw() shows the placeholder.
const QHash<QString, Drawing>& drawings() {
    static const QHash<QString, Drawing> table = {
        {"faceid", faceid},
        {"touchid", touchid},
        {"cup.and.saucer", [](const Ink& ink) { cup(ink, false); }},
        {"cup.and.saucer.fill", [](const Ink& ink) { cup(ink, true); }},
        {"music.note", musicNote},
        {"tray.full.fill", trayFull},
        {"calendar", calendar},
        {"gearshape", gearshape},
        {"lock.display", lockDisplay},
        {"square.grid.2x2", squareGrid},
        {"bell.fill", bellFill},
        {"timer", timer},
        {"doc.on.clipboard", docOnClipboard},
        {"person.crop.circle", personCropCircle},
        {"chevron.up", [](const Ink& ink) { chevron(ink, 1); }},
        {"chevron.down", [](const Ink& ink) { chevron(ink, -1); }},
        {"chevron.left", [](const Ink& ink) { sidewaysChevron(ink, -1); }},
        {"chevron.right", [](const Ink& ink) { sidewaysChevron(ink, 1); }},
        {"pause.fill", pauseFill},
        {"play.fill", playFill},
        {"xmark", xmark},
        {"alarm.fill", alarmFill},
        {"tray.and.arrow.down.fill", trayAndArrowDown},
        {"doc", doc},
        {"speaker.slash.fill", [](const Ink& ink) { speaker(ink, 0, true); }},
        {"speaker.wave.1.fill", [](const Ink& ink) { speaker(ink, 1, false); }},
        {"speaker.wave.2.fill", [](const Ink& ink) { speaker(ink, 2, false); }},
        {"speaker.wave.3.fill", [](const Ink& ink) { speaker(ink, 3, false); }},
        {"sun.min.fill", [](const Ink& ink) { sun(ink, false); }},
        {"sun.max.fill", [](const Ink& ink) { sun(ink, true); }},
        {"checkmark.circle.fill", checkmarkCircleFill},
        {"circle", circle},
        {"battery.0percent", [](const Ink& ink) { battery(ink, 0, false); }},
        {"battery.25percent", [](const Ink& ink) { battery(ink, 0.25, false); }},
        {"battery.50percent", [](const Ink& ink) { battery(ink, 0.5, false); }},
        {"battery.75percent", [](const Ink& ink) { battery(ink, 0.75, false); }},
        {"battery.100percent", [](const Ink& ink) { battery(ink, 1, false); }},
        {"battery.100percent.bolt", [](const Ink& ink) { battery(ink, 1, true); }},
        {"camera", [](const Ink& ink) { camera(ink, false); }},
        {"camera.slash", [](const Ink& ink) { camera(ink, true); }},
        {"headphones", headphones},
        {"airpodsmax", headphones},
        {"beats.headphones", headphones},
        {"earbuds", earbuds},
        {"airpodspro", earbuds},
        {"airpods.gen3", earbuds},
        {"beats.powerbeatspro", earbuds},
        {"beats.fitpro", earbuds},
        {"beats.studiobuds", earbuds},
        {"beats.earphones", earbuds},
        {"quote.bubble", [](const Ink& ink) { quoteBubble(ink, false); }},
        {"quote.bubble.fill", [](const Ink& ink) { quoteBubble(ink, true); }},
        {"star", [](const Ink& ink) { star(ink, false); }},
        {"star.fill", [](const Ink& ink) { star(ink, true); }},
        {"shuffle", shuffle},
        {"repeat", [](const Ink& ink) { repeat(ink, false); }},
        {"repeat.1", [](const Ink& ink) { repeat(ink, true); }},
        {"backward.fill", [](const Ink& ink) { skip(ink, -1); }},
        {"forward.fill", [](const Ink& ink) { skip(ink, 1); }},
    };
    return table;
}

// Stroke width per weight, as a share of the symbol's side.
double lineFor(QFont::Weight weight) {
    // Tested from the heaviest down, as a bold weight would pass the later tests too. Weights in
    // between take the step below them, and those under Medium share 0.085.
    if (weight >= QFont::Bold) return 0.12;
    if (weight >= QFont::DemiBold) return 0.105;
    if (weight >= QFont::Medium) return 0.095;
    return 0.085;
}

}  // namespace

// The side of the square in the painter's units: 10 points give 12.
double side(double pointSize) { return pointSize * 1.2; }

// Asks the same table as draw(), so true means that the name has a drawing of its own.
bool isKnown(const QString& name) { return drawings().contains(name); }

void draw(QPainter& painter, const QString& name, QPointF centre, double pointSize, const QColor& colour,
          QFont::Weight weight) {
    // Written as a negated test so that NaN is turned away along with zero and negative sizes.
    if (!(pointSize > 0)) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Must come before the scale, so that the centre is taken in the caller's units. At 10 points
    // the unit square then covers 6 units to each side of it.
    painter.translate(centre);
    const double s = side(pointSize);
    painter.scale(s, s);
    const Ink ink{painter, colour, lineFor(weight)};
    const auto it = drawings().constFind(name);
    if (it != drawings().constEnd())
        (*it)(ink);
    else
        placeholder(ink);
    painter.restore();
}

double pulseOpacity(double t) {
    // The fractional part, taken with floor so that negative times work too: -0.25 gives 0.75.
    const double phase = t - std::floor(t);
    // A cosine wave with a period of 1 that has no jump where it repeats: the opacity is 1 at
    // phase 0, 0.675 at 0.25, 0.35 at 0.5, and back to 1.
    return 1 - 0.65 * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * phase));
}

}  // namespace Symbols
