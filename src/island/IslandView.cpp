#include "island/IslandView.h"

#include "island/CardPainters.h"
#include "island/IslandTabs.h"
#include "island/Shake.h"
#include "model/IslandCard.h"
#include "model/IslandModel.h"
#include "ui/Easing.h"
#include "ui/paint/ContinuousRect.h"
#include "ui/text/DrawnTexts.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kTabsInset = 14;
constexpr double kBandControlsInset = 14;
constexpr double kAutoHideExtra = 12;
constexpr double kBandTitleLead = 24;
constexpr double kBandTitleTrail = 12;

using Kind = IslandContent::Kind;
}  // namespace

IslandView::Layout IslandView::Layout::operator+(const Layout& o) const {
    return {width + o.width,
            height + o.height,
            topRadius + o.topRadius,
            bottomRadius + o.bottomRadius,
            opacity + o.opacity,
            lift + o.lift,
            topGap + o.topGap,
            contentTop + o.contentTop,
            contentBottom + o.contentBottom};
}

IslandView::Layout IslandView::Layout::operator-(const Layout& o) const { return *this + o * -1.0; }

IslandView::Layout IslandView::Layout::operator*(double k) const {
    return {width * k, height * k, topRadius * k,  bottomRadius * k, opacity * k,
            lift * k,  topGap * k, contentTop * k, contentBottom * k};
}

IslandView::IslandView(IslandModel& model, NotchGeometry notch, std::optional<quint32> display,
                       const CardPainters& cards)
    : m_model(model), m_notch(notch), m_display(display), m_cards(cards) {}

// A preview (no display) opens with any hover.
bool IslandView::isHoveredHere() const { return m_display ? m_model.isHoveredOn(m_display) : m_model.isHovered(); }

IslandContent IslandView::content() const { return m_model.content(isHoveredHere()); }

QSizeF IslandView::size() const { return content().size(m_notch, int(m_model.sections().size())); }

IslandView::Layout IslandView::layoutFor(const IslandContent& c) const {
    const QSizeF s = c.size(m_notch, int(m_model.sections().size()));
    const bool floating = isFloating();
    const bool hide = autoHide();
    const Kind kind = c.kind();
    const bool idle = kind == Kind::idle;

    const IslandCard& card = IslandCard::of(kind);

    Layout l;
    l.width = s.width();
    l.height = s.height();
    double r = m_notch.hasNotch ? card.bottomRadius : card.bottomRadiusWithoutNotch;
    if (floating && card.capsuleWhenFloating) r = l.height / 2;
    l.bottomRadius = r;
    l.topRadius = floating ? r : 0;
    l.opacity = idle && (m_notch.hasNotch || hide) ? 0 : 1;
    l.lift = hide && idle ? l.height + kAutoHideExtra : 0;
    l.topGap = floating && !m_notch.hasNotch ? kFloatingGap : 0;
    if (kind == Kind::pill)
        l.contentTop = 0;
    else if (c.isTabContent())
        l.contentTop = m_notch.hasNotch ? m_notch.topReserve : kBandHeightWithoutNotch;
    else
        l.contentTop = m_notch.topReserve;
    l.contentBottom = card.bottomPadding;
    return l;
}

IslandView::Layout IslandView::restingLayout() const { return layoutFor(content()); }

double IslandView::springProgress(double t) const {
    return Easing::spring(t - m_changedAt, kSpringResponse, kSpringDamping);
}

IslandView::Layout IslandView::layoutAt(double t) const {
    if (!m_synced) return restingLayout();
    return m_target + m_offset * (1 - springProgress(t));
}

double IslandView::presentedShake(double t) const {
    return Easing::mix(m_shakeFrom, m_shakeTo, Easing::linear(t - m_shakeAt, Shake::kDuration));
}

double IslandView::shakeOffset(double t) const { return Shake{presentedShake(t)}.offset(); }

double IslandView::tabsOpacity(double t) const {
    const double e = Easing::easeInOut(t - m_levelChangedAt, kLevelSwap);
    return m_levelShown ? 1 - e : e;
}

QRectF IslandView::islandRect(const QSizeF& host, double t) const {
    const Layout l = layoutAt(t);
    return QRectF((host.width() - l.width) / 2 + shakeOffset(t), l.topGap - l.lift, l.width, l.height);
}

QPainterPath IslandView::outline(const QSizeF& host, double t) const {
    const Layout l = layoutAt(t);
    QPainterPath path =
        ContinuousRect::path(islandRect(host, t), ContinuousRect::Radii::topBottom(l.topRadius, l.bottomRadius));
    path.setFillRule(Qt::WindingFill);
    return path;
}

void IslandView::sync(double t) {
    const IslandContent now = content();
    const QString key = now.layoutKey();
    const Layout target = layoutFor(now);
    if (!m_synced) {
        m_synced = true;
        m_key = key;
        m_offset = Layout{} * 0.0;
        m_changedAt = t;
        m_levelShown = m_model.level().has_value();
        m_shakeFrom = m_shakeTo = m_model.shakes();
    } else if (key != m_key) {
        // Spring from wherever the island is drawn now, so a change in the
        // middle of another carries on smoothly.
        m_offset = layoutAt(t) - target;
        m_changedAt = t;
        m_previous = m_content;
        m_key = key;
    } else if (m_previous && Easing::springSettled(t - m_changedAt, kSpringResponse, kSpringDamping)) {
        m_previous.reset();
    }
    // Changes that keep the key move the resting place without animation.
    m_target = target;
    m_content = now;

    const bool levelShown = m_model.level().has_value();
    if (levelShown) m_bandLevel = m_model.levelTrail();
    if (levelShown != m_levelShown) {
        // A swap reversed half-way starts again from the far side; it is short.
        m_levelShown = levelShown;
        m_levelChangedAt = t;
    }
    if (m_model.shakes() != m_shakeTo) {
        m_shakeFrom = presentedShake(t);
        m_shakeTo = m_model.shakes();
        m_shakeAt = t;
    }
}

void IslandView::wallClockMoved(double seconds) {
    m_changedAt += seconds;
    m_levelChangedAt += seconds;
    m_shakeAt += seconds;
}

bool IslandView::isAnimating(double t) const {
    if (!m_synced) return false;
    if (!Easing::springSettled(t - m_changedAt, kSpringResponse, kSpringDamping) && t >= m_changedAt &&
        (m_previous || m_offset.width != 0 || m_offset.height != 0 || m_offset.opacity != 0 || m_offset.lift != 0))
        return true;
    if (t - m_levelChangedAt < kLevelSwap) return true;
    if (t - m_shakeAt < Shake::kDuration) return true;
    // A card that moves as a whole (the face scan's ring) keeps every frame whole.
    return m_cards.animates(m_model, m_content, t);
}

double IslandView::frameInterval(double t) const { return isAnimating(t) ? kFrameInterval : 0; }

void IslandView::paint(QPainter& painter, const QSizeF& host, double t, const QRect& dirty) {
    sync(t);
    m_hits.clear();
    const Layout l = layoutAt(t);
    const double opacity = std::clamp(l.opacity, 0.0, 1.0);
    if (opacity <= 0 || l.width <= 0 || l.height <= 0) return;
    const QRectF rect = islandRect(host, t);

    // The island is drawn whole into a layer, cut to its outline with soft
    // edges, and laid on the host at its opacity, so nothing inside shows
    // through anything else while it fades.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QRect bounds = rect.toAlignedRect();
    const QSize pixels = (QSizeF(bounds.size()) * dpr).toSize();
    QImage& layer = layerFor(pixels, dpr);
    const QRect drawn = dirty.isValid() ? dirty & bounds : bounds;
    {
        // Texts drawn in the layer are recorded where they land on the host.
        const DrawnTexts::Layer texts(painter, &layer, QPointF(bounds.topLeft()), opacity);
        QPainter lp(&layer);
        lp.translate(-bounds.topLeft());
        // A moving part (the playing bars, a gliding title) repaints a small
        // rectangle many times a second: the rest of the layer is neither
        // cleared nor drawn then, as none of it reaches the host.
        if (drawn != bounds) lp.setClipRect(drawn);
        // What the kept layer held before goes (only the part in use).
        lp.setCompositionMode(QPainter::CompositionMode_Source);
        lp.fillRect(drawn, Qt::transparent);
        lp.setCompositionMode(QPainter::CompositionMode_SourceOver);
        lp.setRenderHint(QPainter::Antialiasing, true);
        lp.setRenderHint(QPainter::TextAntialiasing, true);
        // The outline first, with soft edges; then everything lands only
        // where it is, each edge pixel in proportion to how much the outline
        // covers it: the cut without a mask image.
        lp.fillPath(outline(host, t), Qt::black);
        lp.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        drawIsland(lp, rect, l, t);
    }
    painter.save();
    if (drawn != bounds) painter.setClipRect(drawn, Qt::IntersectClip);
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(QRectF(bounds), layer, QRectF(QPointF(0, 0), QSizeF(pixels)));
    painter.restore();
}

// Kept from frame to frame: a frame that made its layer anew spent more time
// on getting and freeing the memory than on drawing. A layer far larger than
// the island (a card closed again) is let go, so an idle island holds little.
QImage& IslandView::layerFor(const QSize& pixels, double dpr) {
    const qint64 needed = qint64(pixels.width()) * pixels.height();
    const qint64 held = qint64(m_layer.width()) * m_layer.height();
    const bool fits = m_layer.width() >= pixels.width() && m_layer.height() >= pixels.height();
    if (!fits || held > 4 * needed || m_layer.devicePixelRatio() != dpr) {
        m_layer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_layer.setDevicePixelRatio(dpr);
    }
    return m_layer;
}

std::vector<CardRegistry::Motion> IslandView::motions(const QSizeF& host, double t) const {
    // While the island itself moves, every frame repaints all of it anyway.
    if (!m_synced || m_previous || isAnimating(t)) return {};
    const Layout l = layoutAt(t);
    if (l.opacity <= 0 || l.width <= 0 || l.height <= 0) return {};
    const QRectF rect = islandRect(host, t);
    std::vector<CardRegistry::Motion> moving = m_cards.motions(m_content, contentSlot(rect, l), m_notch, t);
    // A backdrop that moves (the cover's glow) repaints the whole island.
    if (const double interval = m_cards.backdropInterval(m_model, m_content.kind()); interval > 0)
        moving.push_back({rect, interval});
    if (m_content.isTabContent()) {
        const double side = m_notch.hasNotch ? std::max(0.0, (rect.width() - m_notch.width) / 2) : rect.width() / 2;
        const double height = m_notch.hasNotch ? m_notch.topReserve : kBandHeightWithoutNotch;
        const QRectF title = bandTitleArea(QRectF(rect.right() - side, rect.top(), side, height));
        for (const auto& motion : m_cards.bandTitleMotions(m_content, title, m_notch, t)) moving.push_back(motion);
        // The swap has ended (the island would animate otherwise): the level
        // card holds the left side alone while a level shows.
        if (m_levelShown && m_bandLevel)
            if (const double interval = m_cards.compactLevelInterval(*m_bandLevel, t); interval > 0)
                moving.push_back({QRectF(rect.left(), rect.top(), side, height), interval});
    }
    return moving;
}

QRectF IslandView::contentSlot(const QRectF& rect, const Layout& l) {
    return QRectF(rect.left(), rect.top() + l.contentTop, rect.width(),
                  std::max(0.0, rect.height() - l.contentTop - l.contentBottom));
}

void IslandView::drawIsland(QPainter& painter, const QRectF& rect, const Layout& l, double t) {
    // The island's black is the outline's own fill: black laid atop it again
    // would give the very same pixels (the colour black, the alpha the
    // outline's), at the cost of a pass over the whole island every frame.
    const double s = std::clamp(springProgress(t), 0.0, 1.0);
    const bool previousShowing = m_previous.has_value();
    // What the cards registered behind them (the cover's glow behind the
    // music card) fades in and out with its card; a change that keeps the
    // kind keeps the backdrop as it is.
    const bool kindChanged = previousShowing && m_previous->kind() != m_content.kind();
    if (kindChanged) m_cards.paintBackdrop(painter, m_model, m_previous->kind(), rect, 1 - s, t);
    m_cards.paintBackdrop(painter, m_model, m_content.kind(), rect, kindChanged ? s : 1.0, t);
    const bool bandNow = m_content.isTabContent();
    const bool bandBefore = previousShowing && m_previous->isTabContent();
    if (bandNow)
        band(painter, rect, previousShowing && !bandBefore ? s : 1.0, t, true);
    else if (bandBefore)
        band(painter, rect, 1 - s, t, false);

    const QRectF slot = contentSlot(rect, l);
    if (previousShowing) body(painter, slot, *m_previous, 1 - s, t, nullptr);
    body(painter, slot, m_content, previousShowing ? s : 1.0, t, &m_hits);
}

void IslandView::band(QPainter& painter, const QRectF& rect, double opacity, double t, bool interactive) {
    if (opacity <= 0) return;
    const bool notched = m_notch.hasNotch;
    const double height = notched ? m_notch.topReserve : kBandHeightWithoutNotch;
    // Beside a notch each side stops at the notch, leaving the gap over it
    // clear; without one the two sides share the width.
    const double side = notched ? std::max(0.0, (rect.width() - m_notch.width) / 2) : rect.width() / 2;
    const QRectF left(rect.left(), rect.top(), side, height);
    const QRectF right(rect.right() - side, rect.top(), side, height);

    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    HitRegions* hits = interactive ? &m_hits : nullptr;

    // Left: the tabs, or while a level shows, its compact card (the widgets'
    // view, drawn by them) — swapped over 0.22 s.
    const double tabs = tabsOpacity(t);
    if (tabs > 0) {
        const IslandTabs row(m_model, m_model.sections(), m_model.shownSection());
        painter.save();
        painter.setOpacity(painter.opacity() * tabs);
        row.paint(painter, QPointF(left.left() + kTabsInset, left.top()), height, m_levelShown ? nullptr : hits);
        painter.restore();
    }
    if (tabs < 1 && m_bandLevel) {
        painter.save();
        painter.setOpacity(painter.opacity() * (1 - tabs));
        m_cards.paintCompactLevel(painter, *m_bandLevel, left, t);
        painter.restore();
    }

    // Right: the line the shown card registered for the band (the track's
    // title while lyrics fill the music card); then, from the trailing edge,
    // the controls the subsystems registered (the keep-awake cup first).
    m_cards.paintBandTitle(painter, m_content, bandTitleArea(right), m_notch, t);
    m_cards.paintBand(painter, right.right() - kBandControlsInset, right.top(), height, hits);
    painter.restore();
}

QRectF IslandView::bandTitleArea(const QRectF& right) const {
    const double left = right.left() + kBandTitleLead;
    const double end = right.right() - kBandControlsInset - m_cards.bandWidth() - kBandTitleTrail;
    return QRectF(left, right.top(), std::max(0.0, end - left), right.height());
}

void IslandView::body(QPainter& painter, const QRectF& slot, const IslandContent& content, double opacity, double t,
                      HitRegions* hits) {
    if (opacity <= 0) return;
    // Every content's view belongs to the subsystem that registered it; a
    // kind without one leaves its slot empty.
    if (!m_cards.has(content.kind())) return;
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    m_cards.paint(painter, m_model, content, slot, m_notch, t, hits);
    painter.restore();
}
