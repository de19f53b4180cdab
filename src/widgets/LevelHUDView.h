#pragma once

#include "model/IslandContent.h"
#include "model/LevelHUD.h"

#include <QPainter>
#include <QRectF>

class CardRegistry;

// The level card: the level's symbol, the application's name when there is
// one, a bar and the percentage. The full form fills the level content's
// slot; the compact form fills the band's left side while a level shows over
// a hovered island. Changes of level and of mute glide there (a critically
// damped spring of 0.32 s) as a function of frame time. Main thread only.
class LevelHUDView {
public:
    explicit LevelHUDView(bool compact) : m_compact(compact) {}

    // Registers the full form for the level content, its redraws while
    // gliding, and the compact form for the band.
    static void addTo(CardRegistry& cards);

    // Draws `hud` into `slot` at frame time t.
    void paint(QPainter& painter, const LevelHUD& hud, const QRectF& slot, double t);
    // Seconds between redraws at t: a frame's worth while gliding, else 0.
    double redrawInterval(double t) const;

    bool isCompact() const { return m_compact; }

    // The percentage shown for a level: 0…100, halves away from zero.
    static int percent(const LevelHUD& hud);
    // The share of the way a glide has gone `elapsed` seconds after it began.
    static double glide(double elapsed);

    // Sizes of the compact and the full form.
    struct Metrics {
        double spacing, padding, symbolSize, symbolFrame, appSize, barHeight, percentSize, percentFrame;
    };
    static const Metrics& metrics(bool compact);
    static constexpr double kMinFill = 3;

private:
    struct Glide {
        double from = 0, to = 0, at = -1e9;
        double value(double t) const;
    };
    // Moves a glide to `target` at t, starting from where it is drawn now.
    static double follow(Glide& glide, double target, double t);

    bool m_compact;
    bool m_seen = false;
    Glide m_level;
    Glide m_dim;  // 1 while muted
};
