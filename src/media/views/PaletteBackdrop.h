#pragma once

#include "model/media/ArtworkPalette.h"

#include <QImage>
#include <QPainter>
#include <QRectF>

// The slowly drifting glow behind the expanded card and the lock screen: one
// large disc per palette colour, each travelling its own ellipse-like path
// around the centre, blurred together (radius 55 points; the blur fades out
// at the edges) and drawn at a third of full strength. A pure function of the
// frame time (seconds since 2001), so every frame can be drawn again exactly.
// It is only painted, never a target of clicks: whatever lies under the
// pointer there belongs to the view on top.
class PaletteBackdrop {
public:
    explicit PaletteBackdrop(ArtworkPalette palette) : m_palette(std::move(palette)) {}

    const ArtworkPalette& palette() const { return m_palette; }

    // Colour i's disc in a view of `size` at frame time t (before the blur):
    // diameter 0.9 × the larger side, centred at (0.5 + 0.32 cos a) × width,
    // (0.5 + 0.3 sin 0.75a) × height, with a = 2.2 i + 0.07 t.
    static QRectF disc(int i, const QSizeF& size, double t);
    // Draws the glow filling `frame`, the later colours on top.
    void paint(QPainter& painter, const QRectF& frame, double t) const;
    // The glow's blur, in place: three box passes each way, which together
    // come close to a Gaussian of standard deviation `sigma` (pixels), the
    // outside counting as transparent.
    static void blur(QImage& image, double sigma);
    // How often it wants a frame: at most 20 a second, never paused.
    double frameInterval() const { return kFrameInterval; }

    static constexpr double kFrameInterval = 0.05;
    static constexpr double kBlurRadius = 55;
    static constexpr double kOpacity = 0.34;
    // The discs are drawn and blurred at 1/8 of the device resolution, then
    // scaled up: a blur this wide has no detail the smaller image loses.
    static constexpr int kReduction = 8;

private:
    ArtworkPalette m_palette;
};
