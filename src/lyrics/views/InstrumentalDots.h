#pragma once

#include <QPainter>
#include <QPointF>
#include <QRectF>

#include <array>

// Three dots standing in for an instrumental gap (a lyric line with no words).
// While the gap is the sung line they pulse in a wave running across them;
// otherwise they rest dim and small. A function of the frame time alone.
class InstrumentalDots {
public:
    explicit InstrumentalDots(bool active) : m_active(active) {}

    bool active() const { return m_active; }

    struct Dot {
        QPointF centre;
        double opacity = 0;
        double scale = 0;
    };
    // The dots in a row at the leading edge of `row`, centred vertically, at
    // frame time t (seconds from the FrameTime epoch): dot n pulses with
    // s = sin(2.2 t − 0.6 n), opacity 0.3 + 0.55 (s + 1) / 2 and scale
    // 0.85 + 0.25 (s + 1) / 2 while active; 0.22 and 0.85 otherwise.
    std::array<Dot, 3> dots(const QRectF& row, double t) const;
    // Draws them in Palette::text.
    void paint(QPainter& painter, const QRectF& row, double t) const;

    static constexpr double kDiameter = 5;
    static constexpr double kSpacing = 5;
    // The row's width they take.
    static constexpr double kWidth = 3 * kDiameter + 2 * kSpacing;

private:
    bool m_active;
};
