/*
 * Draws a track's progress line with its knob and times, and turns drags over it into positions in
 * the track. position() feeds fraction(), which layout() uses to place the fill and the knob;
 * paint() draws that layout and, given hits and input, registers a drag region whose points
 * target() converts back to positions.
 */
#include "media/views/Scrubber.h"

#include "ui/FrameTime.h"
#include "ui/Palette.h"
#include "ui/text/TextLine.h"
#include "ui/text/TextMeasurer.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMinimumDuration = 0.001;
constexpr double kTrackOpacity = 0.18;
constexpr double kFillOpacity = 0.9;

QFont timeFont() { return TextMeasurer::systemFont(Scrubber::kTimePoints, QFont::Medium); }

void capsule(QPainter& painter, const QRectF& rect, const QColor& colour) {
    QPainterPath path;
    path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    painter.fillPath(path, colour);
}

}  // namespace

Scrubber::Scrubber(NowPlaying track, std::optional<double> scrubbing)
    : m_track(std::move(track)), m_scrubbing(scrubbing) {}

double Scrubber::position(double t) const {
    // A running drag overrides the playback clock, so the knob and the elapsed time follow the
    // pointer.
    if (m_scrubbing) return *m_scrubbing;
    double elapsed = 0;
    if (m_track.isPlaying && m_track.anchoredAt.isValid())
        elapsed = std::max(0.0, t - FrameTime::of(m_track.anchoredAt));
    double pos = m_track.position + elapsed;
    // An unknown duration of 0 sets no upper limit here.
    if (m_track.duration > 0 && pos > m_track.duration) pos = m_track.duration;
    return pos;
}

double Scrubber::fraction(double t) const {
    // The minimum keeps a zero duration from dividing by zero; position 5 of duration 0 gives
    // 5000, which is clamped to 1.
    const double f = position(t) / std::max(kMinimumDuration, m_track.duration);
    return std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0;
}

double Scrubber::target(double x, double width, double duration) {
    // Written as negated comparisons so that NaN also ends up at 0, along with points left of the
    // bar.
    if (!(x > 0) || !(width > 0)) return 0;
    // At x = 50 on a bar 200 wide, a 240-second track gives 0.25 × 240 = 60; points past the right
    // end give the full duration.
    return std::min(1.0, x / width) * std::max(duration, kMinimumDuration);
}

Scrubber::Layout Scrubber::layout(const QRectF& rect, double t) const {
    const double w = rect.width();
    const double f = fraction(t);
    Layout l;
    l.bar = QRectF(rect.left(), rect.top(), w, kBarHeight);
    const double middle = l.bar.center().y();
    l.track = QRectF(rect.left(), middle - kLineHeight / 2, w, kLineHeight);
    // Never shorter than it is high, so at the start the fill is still a round dot.
    l.fill = QRectF(rect.left(), middle - kLineHeight / 2, std::max(kLineHeight, w * f), kLineHeight);
    // The knob's centre sits on the progress point; it grows while dragged.
    const double knob = m_scrubbing ? kDraggedKnob : kKnob;
    // At either end of the track half the knob hangs over the edge of the rectangle.
    l.knob = QRectF(rect.left() + w * f - knob / 2, middle - knob / 2, knob, knob);
    const double timesHeight = std::ceil(QFontMetricsF(timeFont()).height());
    l.times = QRectF(rect.left(), l.bar.bottom() + kRowSpacing, w, timesHeight);
    return l;
}

void Scrubber::paint(QPainter& painter, const QRectF& rect, double t, HitRegions* hits, const Input* input) const {
    const Layout l = layout(rect, t);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    capsule(painter, l.track, QColor(255, 255, 255, int(std::lround(255 * kTrackOpacity))));
    capsule(painter, l.fill, Palette::withOpacity(Palette::text(), kFillOpacity));
    // A soft shadow (black at 0.4, radius 2) under the knob.
    for (int ring = 2; ring >= 1; --ring) {
        QPainterPath halo;
        halo.addEllipse(l.knob.adjusted(-ring, -ring, ring, ring));
        // The wider ring goes first at alpha 34, the narrower over it at 51, so the shadow darkens
        // towards the knob.
        painter.fillPath(halo, QColor(0, 0, 0, int(255 * 0.4 / (ring + 1))));
    }
    QPainterPath knob;
    knob.addEllipse(l.knob);
    painter.fillPath(knob, Palette::text());

    const QColor timeColour = Palette::withOpacity(Palette::text(), kTimeOpacity);
    TextLine::draw(painter, l.times, formatTime(position(t)), timeFont(), timeColour, Qt::AlignLeft);
    TextLine::draw(painter, l.times, formatTime(m_track.duration), timeFont(), timeColour, Qt::AlignRight);
    painter.restore();

    if (!hits || !input) return;
    // The whole rectangle takes the drag, in the bar's own coordinates: a
    // plain click is a drag of no length and seeks too.
    const QRectF area(rect.left(), rect.top(), rect.width(), kHeight);
    const double left = area.left();
    const double width = area.width();
    const double duration = m_track.duration;
    // Captures plain values rather than this object, so the handlers don't need the scrubber to
    // outlive the paint call; they use the geometry and duration of the frame that registered
    // them.
    const auto at = [left, width, duration](QPointF point) { return target(point.x() - left, width, duration); };
    HitRegions::Drag drag{
        [at, pressed = input->pressed](QPointF p) {
            if (pressed) pressed(at(p));
        },
        [at, moved = input->moved](QPointF p) {
            if (moved) moved(at(p));
        },
        [at, released = input->released](QPointF p) {
            if (released) released(at(p));
        },
        [abandoned = input->abandoned] {
            if (abandoned) abandoned();
        },
    };
    hits->add({QStringLiteral("media.scrubber"), area, {}, {}, {}, std::move(drag)});
}
