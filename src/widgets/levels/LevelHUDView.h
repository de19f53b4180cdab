#pragma once

#include "model/IslandContent.h"
#include "model/widgets/LevelHUD.h"
#include "model/widgets/LevelTrail.h"

#include <QPainter>
#include <QRectF>
#include <QString>

class CardRegistry;

// The level card: the level's symbol, the application's name when there is
// one, a bar and the percentage. The full form fills the level content's
// slot; the compact form fills the band's left side while a level shows over
// a hovered island. Both draw the newest record of a trail: changes of level
// and of mute glide there (a critically damped spring of 0.32 s), a new
// symbol replaces the old one (the old shrinks and fades as the new grows in)
// and a new percentage rolls in over the old one, all over the same spring
// and all functions of the trail and the frame time. Main thread only.
class LevelHUDView {
public:
    explicit LevelHUDView(bool compact) : m_compact(compact) {}

    // Registers the full form for the level content and the compact form for
    // the band, each with its redraws while it glides.
    static void addTo(CardRegistry& cards);

    // Draws the trail's newest record into `slot` at frame time t.
    void paint(QPainter& painter, const LevelTrail& trail, const QRectF& slot, double t) const;
    // Draws `hud` standing still.
    void paint(QPainter& painter, const LevelHUD& hud, const QRectF& slot, double t) const {
        paint(painter, LevelTrail(hud), slot, t);
    }
    // Seconds between redraws at t: a frame's worth while anything glides,
    // else 0.
    static double redrawInterval(const LevelTrail& trail, double t);

    bool isCompact() const { return m_compact; }

    // The percentage shown for a level: 0…100, halves away from zero.
    static int percent(const LevelHUD& hud);
    // The share of the way a glide has gone `elapsed` seconds after it began.
    static double glide(double elapsed);
    // The bar's level and its dimming (1 muted) as drawn at t: each change
    // glides from where the ones before left it.
    static double level(const LevelTrail& trail, double t);
    static double dim(const LevelTrail& trail, double t);

    // A content transition at t: what was shown before the newest change of
    // a part, what is shown after it, and how far the change has gone (1 when
    // it has ended, or the part never changed).
    template <class T>
    struct Transition {
        T before;
        T after;
        double progress = 1;
    };
    static Transition<QString> symbolAt(const LevelTrail& trail, double t);
    static Transition<int> percentAt(const LevelTrail& trail, double t);

    // Sizes of the compact and the full form.
    struct Metrics {
        double spacing, padding, symbolSize, symbolFrame, appSize, barHeight, percentSize, percentFrame;
    };
    static const Metrics& metrics(bool compact);
    static constexpr double kMinFill = 3;

private:
    void drawSymbol(QPainter& painter, const Transition<QString>& symbol, QPointF centre) const;
    void drawPercent(QPainter& painter, const Transition<int>& percent, const QRectF& frame) const;

    bool m_compact;
};
