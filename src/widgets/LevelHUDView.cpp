/*
 * Draws a level as a symbol, an optional application name, a bar and a number, with changes of
 * level and mute gliding. addTo creates one full and one compact view, kept alive by the callbacks
 * that share them, and each view has glides of its own. paint sets the glides' targets and draws
 * their values at the frame time, while redrawInterval reads the same glides to tell whether more
 * frames are needed. The timeline must therefore ask the very view that is painted.
 */
#include "widgets/LevelHUDView.h"

#include "model/CardRegistry.h"
#include "ui/ContinuousRect.h"
#include "ui/Easing.h"
#include "ui/Palette.h"
#include "ui/Symbols.h"
#include "ui/TextLine.h"
#include "ui/TextMeasurer.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double kGlideResponse = 0.32;
constexpr double kGlideDamping = 1.0;
constexpr double kFrame = 1.0 / 60;

void levelCapsule(QPainter& painter, const QRectF& rect, const QColor& fill) {
    painter.fillPath(ContinuousRect::path(rect, rect.height() / 2), fill);
}

}  // namespace

void LevelHUDView::addTo(CardRegistry& cards) {
    auto full = std::make_shared<LevelHUDView>(false);
    auto compact = std::make_shared<LevelHUDView>(true);
    cards.add<IslandContent::Level>([full](QPainter& painter, const IslandContent::Level& content, const QRectF& slot,
                                           double t, HitRegions*) { full->paint(painter, content.hud, slot, t); });
    cards.addTimeline<IslandContent::Level>(
        [full](const IslandContent::Level&, double t) { return full->redrawInterval(t); });
    cards.addCompactLevel([compact](QPainter& painter, const LevelHUD& hud, const QRectF& area, double t) {
        compact->paint(painter, hud, area, t);
    });
}

const LevelHUDView::Metrics& LevelHUDView::metrics(bool compact) {
    // The values are positional, in the order Metrics declares its fields, from spacing to
    // percentFrame; reordering those fields would reassign the sizes without an error.
    static const Metrics small{10, 12, 12, 18, 9.5, 4, 10, 22};
    static const Metrics large{14, 18, 17, 26, 11, 6, 12, 26};
    return compact ? small : large;
}

int LevelHUDView::percent(const LevelHUD& hud) { return int(std::round(hud.shown() * 100)); }

double LevelHUDView::glide(double elapsed) { return Easing::spring(elapsed, kGlideResponse, kGlideDamping); }

// The clamp keeps the drawn value between from and to. A start time of -1e9 makes the elapsed time
// huge, so such a glide already stands at its end.
double LevelHUDView::Glide::value(double t) const { return Easing::mix(from, to, std::clamp(glide(t - at), 0.0, 1.0)); }

double LevelHUDView::follow(Glide& g, double target, double t) {
    if (target != g.to) {
        // from has to be taken first, since value reads the to and at that the next lines replace.
        // A glide from 0.2 to 0.6 that is drawn at 0.4 when the target becomes 0.8 goes on from
        // 0.4, without a jump. An unchanged target leaves a running glide alone.
        g.from = g.value(t);
        g.to = target;
        g.at = t;
    }
    return g.value(t);
}

double LevelHUDView::redrawInterval(double t) const {
    // Both glides must have settled before redraws stop. A new target is taken up in paint, so a
    // change counts here only once it has been painted.
    const bool settled = Easing::springSettled(t - m_level.at, kGlideResponse, kGlideDamping) &&
                         Easing::springSettled(t - m_dim.at, kGlideResponse, kGlideDamping);
    return settled ? 0 : kFrame;
}

void LevelHUDView::paint(QPainter& painter, const LevelHUD& hud, const QRectF& slot, double t) {
    const Metrics& m = metrics(m_compact);
    if (!m_seen) {
        // A card that has just appeared starts where it is, without a glide.
        m_seen = true;
        m_level = Glide{hud.shown(), hud.shown(), -1e9};
        m_dim = Glide{hud.isMuted ? 1.0 : 0.0, hud.isMuted ? 1.0 : 0.0, -1e9};
    }
    const double level = follow(m_level, hud.shown(), t);
    const double dim = follow(m_dim, hud.isMuted ? 1.0 : 0.0, t);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF area = slot.adjusted(m.padding, 0, -m.padding, 0);
    const double mid = area.center().y();
    double x = area.left();

    const double side = Symbols::side(m.symbolSize);
    Symbols::draw(painter, hud.symbol(), QPointF(x + side / 2, mid), m.symbolSize, Palette::text(), QFont::Medium);
    // Advances by the fixed frame, not by the symbol's drawn side: in the full form the next part
    // starts 18 + 26 + 14 = 58 from the slot's left edge.
    x += m.symbolFrame + m.spacing;

    if (hud.app) {
        const QFont font = TextLine::font(painter, m.appSize, QFont::DemiBold);
        const double width = TextMeasurer::current().width(*hud.app, font);
        const double height = TextLine::height(painter, font);
        // Laid out at the measured width, drawn never cut short.
        const double drawn = std::max(width, QFontMetricsF(font, painter.device()).horizontalAdvance(*hud.app)) + 1;
        TextLine::draw(painter, QRectF(x, mid - height / 2, drawn, height), *hud.app, font,
                       Palette::withOpacity(Palette::text(), 0.6), Qt::AlignLeft);
        // The layout moves on by the measurer's width, not the wider drawn one, so the bar's place
        // depends on the measurer in use alone.
        x += width + m.spacing;
    }

    const double percentLeft = area.right() - m.percentFrame;
    // The bar gets what is left between the parts on either side. In a full slot 300 wide without
    // an application name it runs from 58 to 300 - 18 - 26 - 14 = 242, so it is 184 wide; a long
    // name can shrink it to 0.
    const QRectF bar(x, mid - m.barHeight / 2, std::max(0.0, percentLeft - m.spacing - x), m.barHeight);
    levelCapsule(painter, bar, Palette::withOpacity(Qt::white, 0.16));
    // At level 0 a stub of kMinFill remains; at 0.5 a bar 184 wide is filled for 92.
    const QRectF fill(bar.left(), bar.top(), std::max(kMinFill, bar.width() * level), bar.height());
    levelCapsule(painter, fill, Palette::withOpacity(Palette::text(), Easing::mix(1.0, 0.4, dim)));

    const QFont font = TextLine::font(painter, m.percentSize, QFont::DemiBold);
    const double height = TextLine::height(painter, font);
    // The number comes from the level itself, not from the glide, so it changes at once while the
    // bar is still moving.
    TextLine::draw(painter, QRectF(percentLeft, mid - height / 2, m.percentFrame, height),
                   QString::number(percent(hud)), font, Palette::withOpacity(Palette::text(), 0.6), Qt::AlignRight);
    painter.restore();
}
