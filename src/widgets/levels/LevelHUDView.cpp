/*
 * Draws a level card from a trail of timed records, working out each frame from the trail and the
 * frame time, so a view keeps nothing between frames. The registered closures call paint(), which
 * reads the trail in two ways: the bar's level and dimming add up the glides of all changes, while
 * the symbol and the percentage show just their newest change, as a pair of values with a
 * progress. One spring drives both, and redrawInterval() asks for frames until every change has
 * settled. A trail must hold at least one step, since its first and last are read without a check.
 */
#include "widgets/levels/LevelHUDView.h"

#include "model/CardRegistry.h"
#include "ui/Easing.h"
#include "ui/Palette.h"
#include "ui/Symbols.h"
#include "ui/paint/ContinuousRect.h"
#include "ui/text/TextLine.h"
#include "ui/text/TextMeasurer.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// glide() and redrawInterval() share these two values: if they differed, redraws could stop before
// the motion ended or go on after it.
constexpr double kGlideResponse = 0.32;
constexpr double kGlideDamping = 1.0;
constexpr double kGlideFrame = 1.0 / 60;
// The replaced symbol shrinks to this share of its size as it fades, and the
// new one grows from it.
constexpr double kReplaceScale = 0.5;
// How far (a share of the line's height) a rolling percentage travels.
constexpr double kRoll = 0.6;
// A part fainter than this reaches no pixel: the tail of a spring draws nothing.
constexpr double kFaintest = 1.0 / 255;

void levelCapsule(QPainter& painter, const QRectF& rect, const QColor& fill) {
    painter.fillPath(ContinuousRect::path(rect, rect.height() / 2), fill);
}

// The sum of every change's glide of one part of the record: where the
// first step stood, plus each change's step times the way it has gone.
template <class Part>
double glided(const LevelTrail& trail, double t, Part part) {
    const auto& steps = trail.steps();
    // With values 0.2, 0.6 and 0.4 whose two glides stand at 1 and 0.5, the sum is 0.2 + 0.4 × 1 −
    // 0.2 × 0.5 = 0.5. A change that comes mid-glide adds to the one under way instead of
    // restarting it.
    double value = part(steps.front().hud);
    for (std::size_t i = 1; i < steps.size(); ++i)
        value += (part(steps[i].hud) - part(steps[i - 1].hud)) * LevelHUDView::glide(t - steps[i].at);
    return value;
}

// The newest change of one part of the record, and how far it has gone.
template <class T, class Part>
LevelHUDView::Transition<T> transition(const LevelTrail& trail, double t, Part part) {
    const auto& steps = trail.steps();
    // Walks back from the newest step past those that left this part alone, so a step that changed
    // only another part doesn't cut this transition short. Older changes are not blended in: going
    // quickly through 40, 46 and 52, the pair is 46 and 52.
    for (std::size_t i = steps.size() - 1; i > 0; --i) {
        const T before = part(steps[i - 1].hud);
        const T after = part(steps[i].hud);
        if (before != after) return {before, after, std::clamp(LevelHUDView::glide(t - steps[i].at), 0.0, 1.0)};
    }
    // The part never changed, or there is a single step: progress 1 makes the callers draw the
    // value at rest.
    const T now = part(steps.back().hud);
    return {now, now, 1};
}

}  // namespace

// The paint closures share ownership of the two views and so keep them alive. The redraw closures
// need no view, as the interval depends on the trail and the time alone.
void LevelHUDView::addTo(CardRegistry& cards) {
    auto full = std::make_shared<LevelHUDView>(false);
    auto compact = std::make_shared<LevelHUDView>(true);
    cards.add<IslandContent::Level>([full](QPainter& painter, const IslandContent::Level& content, const QRectF& slot,
                                           double t, HitRegions*) { full->paint(painter, content.trail, slot, t); });
    cards.addTimeline<IslandContent::Level>(
        [](const IslandContent::Level& content, double t) { return redrawInterval(content.trail, t); });
    cards.addCompactLevel([compact](QPainter& painter, const LevelTrail& trail, const QRectF& area,
                                    double t) { compact->paint(painter, trail, area, t); },
                          [](const LevelTrail& trail, double t) { return redrawInterval(trail, t); });
}

// The numbers follow the order of the members in Metrics, so reordering those members would
// silently give them each other's sizes.
const LevelHUDView::Metrics& LevelHUDView::metrics(bool compact) {
    static const Metrics small{10, 12, 12, 18, 9.5, 4, 10, 22};
    static const Metrics large{14, 18, 17, 26, 11, 6, 12, 26};
    return compact ? small : large;
}

// A level of 0.125 gives 12.5 and is shown as 13.
int LevelHUDView::percent(const LevelHUD& hud) { return int(std::round(hud.shown() * 100)); }

double LevelHUDView::glide(double elapsed) { return Easing::spring(elapsed, kGlideResponse, kGlideDamping); }

double LevelHUDView::level(const LevelTrail& trail, double t) {
    return glided(trail, t, [](const LevelHUD& hud) { return hud.shown(); });
}

double LevelHUDView::dim(const LevelTrail& trail, double t) {
    return glided(trail, t, [](const LevelHUD& hud) { return hud.isMuted ? 1.0 : 0.0; });
}

LevelHUDView::Transition<QString> LevelHUDView::symbolAt(const LevelTrail& trail, double t) {
    return transition<QString>(trail, t, [](const LevelHUD& hud) { return hud.symbol(); });
}

// Compares the rounded numbers: a change from 0.501 to 0.504 moves the bar but starts no roll, as
// both read 50.
LevelHUDView::Transition<int> LevelHUDView::percentAt(const LevelTrail& trail, double t) {
    return transition<int>(trail, t, [](const LevelHUD& hud) { return percent(hud); });
}

double LevelHUDView::redrawInterval(const LevelTrail& trail, double t) {
    const auto& steps = trail.steps();
    // The first step is skipped because nothing glides into it. One unsettled change is enough to
    // ask for another frame.
    for (std::size_t i = 1; i < steps.size(); ++i)
        if (!Easing::springSettled(t - steps[i].at, kGlideResponse, kGlideDamping)) return kGlideFrame;
    return 0;
}

void LevelHUDView::paint(QPainter& painter, const LevelTrail& trail, const QRectF& slot, double t) const {
    const Metrics& m = metrics(m_compact);
    const LevelHUD& hud = trail.shown();
    const double shownLevel = std::clamp(level(trail, t), 0.0, 1.0);
    const double dimming = std::clamp(dim(trail, t), 0.0, 1.0);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF area = slot.adjusted(m.padding, 0, -m.padding, 0);
    const double mid = area.center().y();
    // x moves right past each part while the percentage stays at the right edge, and the bar takes
    // what is left. In a full-form slot 300 wide with no name, the bar starts at 18 + 26 + 14 = 58
    // and ends at 300 − 18 − 26 − 14 = 242.
    double x = area.left();

    drawSymbol(painter, symbolAt(trail, t), QPointF(x + Symbols::side(m.symbolSize) / 2, mid));
    x += m.symbolFrame + m.spacing;

    if (hud.app) {
        const QFont font = TextLine::font(painter, m.appSize, QFont::DemiBold);
        const double width = TextMeasurer::current().width(*hud.app, font);
        const double height = TextLine::height(painter, font);
        // Laid out at the measured width, drawn never cut short.
        const double drawn = std::max(width, QFontMetricsF(font, painter.device()).horizontalAdvance(*hud.app)) + 1;
        TextLine::draw(painter, QRectF(x, mid - height / 2, drawn, height), *hud.app, font,
                       Palette::withOpacity(Palette::text(), 0.6), Qt::AlignLeft);
        // Advances by the measured width, not the widened one, so the room added for drawing
        // doesn't shift the bar.
        x += width + m.spacing;
    }

    const double percentLeft = area.right() - m.percentFrame;
    const QRectF bar(x, mid - m.barHeight / 2, std::max(0.0, percentLeft - m.spacing - x), m.barHeight);
    levelCapsule(painter, bar, Palette::withOpacity(Qt::white, 0.16));
    // The floor keeps a stub of the bar visible at level 0.
    const QRectF fill(bar.left(), bar.top(), std::max(kMinFill, bar.width() * shownLevel), bar.height());
    levelCapsule(painter, fill, Palette::withOpacity(Palette::text(), Easing::mix(1.0, 0.4, dimming)));

    const QFont font = TextLine::font(painter, m.percentSize, QFont::DemiBold);
    const double height = TextLine::height(painter, font);
    drawPercent(painter, percentAt(trail, t), QRectF(percentLeft, mid - height / 2, m.percentFrame, height));
    painter.restore();
}

// The replace effect: the old symbol shrinks and fades while the new one
// grows in, about the same centre.
void LevelHUDView::drawSymbol(QPainter& painter, const Transition<QString>& symbol, QPointF centre) const {
    const Metrics& m = metrics(m_compact);
    const auto one = [&](const QString& name, double scale, double opacity) {
        if (opacity < kFaintest) return;
        painter.save();
        // Moving the origin before scaling makes the symbol shrink and grow about its centre.
        painter.translate(centre);
        painter.scale(scale, scale);
        Symbols::draw(painter, name, QPointF(0, 0), m.symbolSize, Palette::withOpacity(Palette::text(), opacity),
                      QFont::Medium);
        painter.restore();
    };
    const double p = symbol.progress;
    if (p >= 1) {
        one(symbol.after, 1, 1);
        return;
    }
    // Half way, both symbols stand at 0.75 of their size and half opacity.
    one(symbol.before, Easing::mix(1, kReplaceScale, p), 1 - p);
    one(symbol.after, Easing::mix(kReplaceScale, 1, p), p);
}

// The numeric-text transition: a higher number rolls up into place over the
// old one as it leaves upwards, a lower one rolls down; both fade.
void LevelHUDView::drawPercent(QPainter& painter, const Transition<int>& percent, const QRectF& frame) const {
    const Metrics& m = metrics(m_compact);
    const QFont font = TextLine::font(painter, m.percentSize, QFont::DemiBold);
    const auto one = [&](int value, double offset, double opacity) {
        if (opacity < kFaintest) return;
        TextLine::draw(painter, frame.translated(0, offset), QString::number(value), font,
                       Palette::withOpacity(Palette::text(), 0.6 * opacity), Qt::AlignRight);
    };
    const double p = percent.progress;
    if (p >= 1) {
        one(percent.after, 0, 1);
        return;
    }
    // y grows downwards. In a frame 15 high the travel is 9: for a rising number at a progress of
    // one third, the old one is 3 above its place and the new one 6 below.
    const double travel = frame.height() * kRoll * (percent.after > percent.before ? 1 : -1);
    one(percent.before, -travel * p, 1 - p);
    one(percent.after, travel * (1 - p), p);
}
