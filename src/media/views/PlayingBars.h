#pragma once

#include <QPainter>
#include <QRectF>

// The four-bar level meter beside the playing track: accent capsules that
// rise and fall while the track plays and lie flat while it is paused. The
// heights are a function of the frame time alone (seconds since 2001), so
// every pill drawn at one moment shows the same wave.
class PlayingBars {
public:
    explicit PlayingBars(bool isPlaying) : m_isPlaying(isPlaying) {}

    bool isPlaying() const { return m_isPlaying; }

    // Bar i's height at frame time t: 4 + 4.5 × (1 + sin(1.3 i + 5.5 t))
    // while playing (4 to 13), 3 while paused.
    double height(int i, double t) const;
    // Draws the row centred in `frame` (16 × 14 in the pill).
    void paint(QPainter& painter, const QRectF& frame, double t) const;
    // How often it wants a frame: every 1/30 s while playing; never while paused.
    double frameInterval() const { return m_isPlaying ? kFrameInterval : 0; }

    static constexpr int kCount = 4;
    static constexpr double kWidth = 2.5;
    static constexpr double kSpacing = 2;
    static constexpr double kPausedHeight = 3;
    static constexpr double kFrameInterval = 1.0 / 30;

private:
    bool m_isPlaying;
};
