/*
 * Works out the whole picture for one moment as plain data, then paints that data. The layout
 * finds the current line, places its words by numbers seeded from the line's text, and derives
 * links, stars and rings from how long ago each word started. Nothing is kept between frames: the
 * same text, time and size give the same picture, so stars stay put while a line is sung. Painting
 * first turns the frame time into lyric time through the clock.
 */
#include "lyrics/views/ConstellationView.h"

#include "model/lyrics/LyricClock.h"
#include "ui/Palette.h"
#include "ui/paint/PathFill.h"
#include "ui/text/DrawnTexts.h"
#include "ui/text/TextLine.h"
#include "ui/text/TextMeasurer.h"

#include <QPaintDevice>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double distance(const QPointF& a, const QPointF& b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

// A line from `from` that has grown towards `to` by the ease-out cubic of q.
QPointF grown(const QPointF& from, const QPointF& to, double q) {
    // Fast at first, then slowing: at q = 0.5 the line has already covered 1 - 0.125 = 0.875 of
    // the way.
    return from + (to - from) * (1 - std::pow(1 - q, 3));
}

}  // namespace

std::uint64_t ConstellationView::Random::next() {
    // Unsigned overflow wraps, which makes 2^64 the generator's modulus. The low bits of such a
    // generator repeat after short periods, so the shift below drops them.
    m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
    return m_state >> 33;
}

std::uint64_t ConstellationView::seed(const QString& text) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char byte : text.toUtf8()) {
        // char may be signed; without the cast a UTF-8 byte from 0x80 up would be sign-extended
        // and flip the upper bits of the hash too.
        hash ^= std::uint8_t(byte);
        hash *= 1099511628211ULL;
    }
    return hash;
}

QList<QPointF> ConstellationView::positions(const QString& text, int n, const QRectF& ellipse) {
    QList<QPointF> points;
    Random random(seed(text));
    // The first draw turns the whole spiral by 0 to 6.27 radians, almost a full circle; after it
    // each word takes exactly one draw. Changing the number or order of draws moves the stars of
    // every line.
    const double rotation = double(random.next() % 628) / 100;
    const QPointF centre = ellipse.center();
    const double rx = ellipse.width() / 2, ry = ellipse.height() / 2;
    for (int j = 0; j < n; ++j) {
        const double jitter = 0.72 + 0.28 * double(random.next() % 1000) / 1000;
        const double angle = j * 2.399963 + rotation;
        // Keeps every star inside the ellipse: the last word has j = n - 1, so the root part stays
        // below 1, and the jitter is below 1 as well. With n = 4 the last star lies at sqrt(3.6) /
        // 2 = 0.95 of the radius before jitter. The square root spreads the stars evenly over the
        // area instead of crowding the middle.
        const double r = std::sqrt(j + 0.6) / std::sqrt(double(n)) * jitter;
        points.append({centre.x() + r * std::cos(angle) * rx, centre.y() + r * std::sin(angle) * ry});
    }
    return points;
}

QPainterPath ConstellationView::star(const QPointF& c, double e, double d) {
    QPainterPath path(QPointF(c.x(), c.y() - e));
    path.quadTo(QPointF(c.x() + d, c.y() - d), QPointF(c.x() + e, c.y()));
    path.quadTo(QPointF(c.x() + d, c.y() + d), QPointF(c.x(), c.y() + e));
    path.quadTo(QPointF(c.x() - d, c.y() + d), QPointF(c.x() - e, c.y()));
    path.quadTo(QPointF(c.x() - d, c.y() - d), QPointF(c.x(), c.y() - e));
    path.closeSubpath();
    return path;
}

ConstellationView::Layout ConstellationView::draw(const QSizeF& size, double now) const {
    Layout layout;
    layout.ink = !palette || palette->averageBrightness < 0.5 ? QColor(Qt::white) : QColor(Qt::black);
    const double W = size.width(), H = size.height();
    // The sizes in `axes` are half axes. On a canvas 1000 high the ellipse runs from 210 to 830,
    // slightly below the middle.
    const QPointF centre(W * (spanLower + spanUpper) / 2, H * 0.52);
    const QSizeF axes(W * (spanUpper - spanLower) / 2, H * 0.31);
    layout.ellipse = QRectF(centre.x() - axes.width(), centre.y() - axes.height(), 2 * axes.width(), 2 * axes.height());
    const auto active = lyrics.index(now);
    // The early returns leave the star list empty, which paintAt takes as nothing to draw; ink and
    // ellipse are set by then.
    if (!active) return layout;
    const LyricLine& line = lyrics.lines[*active];
    const QList<TimedWord> words = line.timedWords();
    const int n = int(words.size());
    if (n == 0) return layout;
    const QList<QPointF> p = positions(line.text, n, layout.ellipse);

    QList<int> lit;
    for (int j = 0; j < n; ++j)
        if (words[j].start <= now) lit.append(j);
    if (lit.isEmpty()) return layout;
    // `lit` is filled in word order, so this is the last started word in the text, and its star is
    // appended and painted last, over the others.
    const int newest = lit.back();
    // Without an arrival time a word is there at once.
    const auto progress = [&](int j) {
        return arrival > 0 ? std::clamp((now - words[j].start) / arrival, 0.0, 1.0) : 1.0;
    };
    // The longest link follows the shorter side, 367.2 on a 1920 by 1080 canvas; stars further
    // apart are not joined.
    const double maxLink = std::min(W, H) * 0.34;
    const QColor grey = Palette::systemGrey();

    for (int j : lit) {
        if (j == 0) continue;
        const double q = progress(j);
        // A word starting exactly now has q = 0 and gets no link yet.
        if (!(q > 0)) continue;
        if (distance(p[j - 1], p[j]) <= maxLink)
            layout.links.append({.from = p[j - 1],
                                 .to = grown(p[j - 1], p[j], q),
                                 .opacity = 0.5 * q,
                                 .width = 0.8,
                                 .toPrevious = true});
        int nearest = -1;
        double best = std::numeric_limits<double>::infinity();
        // Stops at j - 2 because the star directly before has its own, stronger link above. For
        // the second word the loop does not run and `nearest` stays -1. On equal distances the
        // earlier star wins.
        for (int k = 0; k <= j - 2; ++k) {
            const double d = distance(p[k], p[j]);
            if (d < best) {
                best = d;
                nearest = k;
            }
        }
        if (nearest >= 0 && best <= maxLink)
            layout.links.append({.from = p[nearest],
                                 .to = grown(p[nearest], p[j], q),
                                 .opacity = 0.22 * q,
                                 .width = 0.8,
                                 .toPrevious = false});
    }

    for (int j : lit) {
        const double q = progress(j);
        const double fresh = 1 - q;
        // Governs the words that are no longer the newest. One overtaken halfway through its
        // arrival has fresh = 0.5 and settle = 0.75, so its tip is 5.25 and it keeps growing to 7.
        const double settle = 1 - fresh * fresh;
        Star star;
        star.word = j;
        star.centre = p[j];
        star.newest = j == newest;
        star.tip = star.newest ? 21 : 7 * settle;
        star.waist = star.newest ? 3.6 : 1.5;
        star.fill = Palette::withOpacity(layout.ink, star.newest ? 1.0 : 0.55 * settle);
        star.label = words[j].text.trimmed();
        if (star.newest) {
            // The word starts 44 below its star and rises to 34 as it arrives.
            star.labelCentre = QPointF(p[j].x(), p[j].y() + 34 + 10 * fresh * fresh);
            star.labelSize = 56;
            star.labelWeight = QFont::ExtraBold;
            star.labelColour = layout.ink;
            layout.rings.append({.centre = p[j],
                                 .radius = 26,
                                 .width = 1,
                                 .colour = Palette::withOpacity(layout.ink, 0.35 + 0.45 * fresh)});
            // The closing ring shrinks on to the fixed one: radius 60 at the start, 43 at half the
            // arrival, 26 at the end, where it has faded out and is left out.
            if (fresh > 0)
                layout.rings.append({.centre = p[j],
                                     .radius = 26 + 34 * fresh,
                                     .width = 1.5,
                                     .colour = Palette::withOpacity(grey, 0.4 * fresh)});
        } else {
            star.labelCentre = QPointF(p[j].x(), p[j].y() + 15);
            star.labelSize = 18;
            star.labelWeight = QFont::Medium;
            star.labelColour = Palette::withOpacity(layout.ink, 0.62 * settle);
        }
        layout.stars.append(star);
    }
    return layout;
}

void ConstellationView::paint(QPainter& painter, const QRectF& frame, const LyricClock& clock, double frameTime) const {
    paintAt(painter, frame, clock.at(track, frameTime, frozenAt));
}

void ConstellationView::paintAt(QPainter& painter, const QRectF& frame, double now) const {
    const Layout layout = draw(frame.size(), now);
    if (layout.empty()) return;
    painter.save();
    // The clip is given in the caller's coordinates, so it must come before the translation; the
    // layout itself starts at 0, 0.
    painter.setClipRect(frame, Qt::IntersectClip);
    painter.translate(frame.topLeft());
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QColor grey = Palette::systemGrey();
    for (const Link& link : layout.links) {
        painter.setPen(QPen(Palette::withOpacity(grey, link.opacity), link.width, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(link.from, link.to);
    }
    for (const Star& star : layout.stars) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(star.fill);
        if (star.tip > 0) painter.drawPath(ConstellationView::star(star.centre, star.tip, star.waist));
        if (star.newest) {
            painter.setBrush(Qt::NoBrush);
            // The ring's outline is filled by the program, as Qt strokes it:
            // a ring's edges make hundreds of spans, which Qt hands to its
            // thread pool and waits for (PathFill).
            for (const Ring& ring : layout.rings) {
                QPainterPath circle;
                circle.addEllipse(ring.centre, ring.radius, ring.radius);
                QPainterPathStroker outline(QPen(ring.colour, ring.width));
                PathFill::fill(painter, outline.createStroke(circle), ring.colour);
            }
        }
        // Of two words starting at the same moment, the earlier one has settle 0 at first, hence a
        // fully transparent label.
        if (star.label.isEmpty() || star.labelColour.alpha() == 0) continue;
        const QFont font = TextLine::font(painter, star.labelSize, QFont::Weight(star.labelWeight));
        const double width = TextMeasurer::current().width(star.label, font) + star.labelSize;
        const double height = TextLine::height(painter, font);
        TextLine::draw(painter,
                       QRectF(star.labelCentre.x() - width / 2, star.labelCentre.y() - height / 2, width, height),
                       star.label, font, star.labelColour);
    }
    painter.restore();
}
