#pragma once

#include "island/IslandPresentation.h"
#include "model/CardRegistry.h"
#include "model/IslandContent.h"
#include "model/NotchGeometry.h"
#include "ui/HitRegions.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

class CardPainters;
class IslandModel;

// Draws one island: the content the model chooses for this display's hover
// state, at that content's size, hanging from the top edge of its host and
// centred on it. The outline, the black fill and the band of tabs across the
// top of the tabbed sections are drawn here; the views of the contents (the
// face-scan display too), what lies behind them, the band's line and its
// controls belong to their subsystems, which register them with the card
// painters.
//
// A frame is a function of the model and a time: paint(painter, host, t) can
// draw any moment offscreen. The only memory is of the last layout change,
// noted by sync() with the time it was seen, so that every change of layout
// key springs (response 0.5 s, damping 0.82) from where the island was drawn.
// Floating or attached, and auto-hide, come from the presentation its host
// hands in (attached, no auto-hide until then). Main thread only.
class IslandView {
public:
    // `display` is the display that shows this island; none for a preview,
    // which follows the model's hover state alone.
    IslandView(IslandModel& model, NotchGeometry notch, std::optional<quint32> display, const CardPainters& cards);

    IslandModel& model() const { return m_model; }
    const NotchGeometry& notch() const { return m_notch; }
    // A new placement; the island takes the new notch at once.
    void setNotch(const NotchGeometry& notch) { m_notch = notch; }
    std::optional<quint32> display() const { return m_display; }

    const IslandPresentation& presentation() const { return m_presentation; }
    // The island takes a new presentation at its next sync.
    void setPresentation(const IslandPresentation& presentation) { m_presentation = presentation; }
    bool autoHide() const { return m_presentation.autoHide; }
    bool isFloating() const { return m_presentation.floating; }

    // Whether the pointer is over this island (or, for a preview, over any).
    bool isHoveredHere() const;
    // The content shown now and its resting size.
    IslandContent content() const;
    QSizeF size() const;

    // Everything the spring moves, in points.
    struct Layout {
        double width = 0;
        double height = 0;
        double topRadius = 0;
        double bottomRadius = 0;
        double opacity = 1;
        double lift = 0;        // moved up by this much (auto-hide)
        double topGap = 0;      // the floating island's distance from the top edge
        double contentTop = 0;  // the content slot's insets
        double contentBottom = 0;

        Layout operator+(const Layout& o) const;
        Layout operator-(const Layout& o) const;
        Layout operator*(double k) const;
    };
    // The resting layout of the present content, and the layout drawn at t.
    Layout restingLayout() const;
    Layout layoutAt(double t) const;
    // The horizontal shake offset at t.
    double shakeOffset(double t) const;
    // The island's rectangle at t in a host of that size.
    QRectF islandRect(const QSizeF& host, double t) const;
    // Its outline at t, as drawn (the window hosting it takes the pointer only there).
    QPainterPath outline(const QSizeF& host, double t) const;

    // Takes note of the model's state as of frame time t: a new layout key
    // starts the spring, a level arriving or leaving starts the band's swap,
    // a new shake value starts the shake. Hosts call it when the model
    // changes; paint() calls it too.
    void sync(double t);
    // The wall clock, which frame times follow, was moved by `seconds`: the
    // spring, the band's swap and the shake under way keep their place on the
    // monotonic clock, as if it had not been.
    void wallClockMoved(double seconds);

    // Draws the frame at t (after sync(t)) and records the clickable regions.
    // With a `dirty` rectangle (host coordinates) only the pixels inside it
    // are drawn anew: the rest of the host is not shown from this paint.
    void paint(QPainter& painter, const QSizeF& host, double t, const QRect& dirty = QRect());
    // The regions of the last frame painted.
    const HitRegions& hits() const { return m_hits; }
    // Whether frames after t still change (an animation or a clock-driven view runs).
    bool isAnimating(double t) const;
    // Seconds between the whole frames needed after t: a frame's worth while
    // the island animates, 0 when it stands still (the parts of a card that
    // move by themselves are paced by motions()).
    double frameInterval(double t) const;
    static constexpr double kFrameInterval = 1.0 / 60;
    // The parts of the content that move by themselves at t while the island
    // stands still (the playing bars, a gliding title, the band's level card
    // while it glides), in the host's coordinates, each with how often it
    // wants a frame; none while the island itself animates (every frame is
    // drawn whole then).
    std::vector<CardRegistry::Motion> motions(const QSizeF& host, double t) const;

    static constexpr double kSpringResponse = 0.5;
    static constexpr double kSpringDamping = 0.82;
    static constexpr double kLevelSwap = 0.22;
    static constexpr double kBandHeightWithoutNotch = 26;
    static constexpr double kFloatingGap = 8;

private:
    Layout layoutFor(const IslandContent& content) const;
    // The content's slot in the island's rectangle.
    static QRectF contentSlot(const QRectF& rect, const Layout& layout);
    double springProgress(double t) const;
    double presentedShake(double t) const;
    double tabsOpacity(double t) const;

    QImage& layerFor(const QSize& pixels, double dpr);
    void drawIsland(QPainter& painter, const QRectF& rect, const Layout& layout, double t);
    void band(QPainter& painter, const QRectF& rect, double opacity, double t, bool interactive);
    // The room for the shown card's line in the band's right side `right`:
    // from the leading inset to the registered controls, the band's height.
    QRectF bandTitleArea(const QRectF& right) const;
    void body(QPainter& painter, const QRectF& slot, const IslandContent& content, double opacity, double t,
              HitRegions* hits);

    IslandModel& m_model;
    NotchGeometry m_notch;
    std::optional<quint32> m_display;
    const CardPainters& m_cards;
    IslandPresentation m_presentation;
    HitRegions m_hits;
    QImage m_layer;  // the island is drawn here first; kept between frames

    // Noted by sync().
    bool m_synced = false;
    QString m_key;
    IslandContent m_content;
    Layout m_target;
    Layout m_offset;  // drawn − target at the last key change, spent by the spring
    double m_changedAt = 0;
    std::optional<IslandContent> m_previous;  // fading out since the last key change
    bool m_levelShown = false;
    double m_levelChangedAt = -1e9;
    std::optional<LevelTrail> m_bandLevel;  // the last level shown, kept while the band swaps back
    double m_shakeFrom = 0;
    double m_shakeTo = 0;
    double m_shakeAt = -1e9;
};
