/*
 * Computes five drifting circles from a date and a beat level, then paints them over black,
 * directly or through a blur. paint() turns a frame time into a date and a level and hands both to
 * paintAt(), which gets its circles from blobs(). A frozen date replaces the frame time
 * throughout, so the same still picture comes out whenever it is drawn.
 */
#include "lockscreen/scenes/LavaView.h"

#include "lockscreen/MusicBeat.h"
#include "ui/Palette.h"
#include "ui/paint/GaussianBlur.h"
#include "ui/paint/RowBands.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

// The list is never empty, which blobs() needs when it takes an index modulo its size.
QList<QColor> LavaView::colours(const std::optional<ArtworkPalette>& palette) {
    if (palette && !palette->colors.isEmpty()) return palette->colors;
    return {Palette::accent(), Palette::purple(), Palette::pink()};
}

// Ten seconds move the drift by 1.2 while playing and by 0.3 while paused.
double LavaView::time(double date, bool playing) { return date * (playing ? 0.12 : 0.03); }

QList<LavaView::Blob> LavaView::blobs(const QSizeF& size, double date, double level) const {
    const QList<QColor> c = colours(palette);
    const double W = size.width(), H = size.height();
    const double u = time(date, playing);
    QList<Blob> out;
    for (int i = 0; i < 5; ++i) {
        // The widths run 0.45, 0.55, 0.65, 0.45, 0.55 of the view's, and a level of 1 adds a
        // tenth.
        const double width = (0.45 + 0.1 * (i % 3)) * W * (1 + 0.1 * level);
        // In a 1600 by 900 view at level 0, blob 0 is 720 across, while blob 2 would be 1040 and
        // is held to 900.
        const double side = std::max(0.0, std::min(width, H));
        // Centres stay between 0.15 and 0.85 of each dimension. Phase and speed both depend on i,
        // so the blobs do not move in step.
        const QPointF centre(W * (0.5 + 0.35 * std::sin(1.3 * i + (1 + 0.3 * i) * u)),
                             H * (0.5 + 0.35 * std::cos(2.1 * i + (0.8 + 0.25 * i) * u)));
        out.append({QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), c[i % c.size()]});
    }
    return out;
}

std::optional<double> LavaView::nextFrame(double frameTime) const {
    if (frozenAt) return std::nullopt;
    return frameTime + kFrameInterval;
}

double LavaView::level(const MusicBeat* beat, double frameTime) const {
    const double at = date(frameTime);
    if (beat && !frozenAt) return beat->level(at, playing);
    // The other inputs are fixed, so this level depends only on the date and on whether music
    // plays.
    return MusicBeat::level(0, -std::numeric_limits<double>::infinity(), std::nullopt, at, playing);
}

void LavaView::paint(QPainter& painter, const QRectF& frame, const MusicBeat* beat, double frameTime) const {
    paintAt(painter, frame, date(frameTime), level(beat, frameTime));
}

void LavaView::paintAt(QPainter& painter, const QRectF& frame, double date, double level) const {
    if (frame.isEmpty()) return;
    const QList<Blob> shapes = blobs(frame.size(), date, level);
    painter.save();
    // The clip is set before the translation because `frame` is in the caller's coordinates;
    // intersecting keeps any clip the caller already had.
    painter.setClipRect(frame, Qt::IntersectClip);
    painter.translate(frame.topLeft());
    const QRectF area(QPointF(0, 0), frame.size());
    const auto draw = [&](QPainter& p) {
        // The picture is the view: what of a blob lies outside is not blurred in.
        p.setClipRect(area, Qt::IntersectClip);
        // The black goes down before the opacity is lowered, so the blobs blend with solid black
        // and not with what was there before.
        p.fillRect(area, Qt::black);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setOpacity(kBlobOpacity);
        for (const Blob& blob : shapes) {
            p.setBrush(blob.colour);
            // In bands of a few rows, as the picture is laid on
            // (GaussianBlur::place): an ellipse's top and bottom rows make
            // many spans, and Qt would hand a fill of 96 to its thread pool
            // and wait for it.
            RowBands::paint(
                p, blob.rect, [&](int) { p.drawEllipse(blob.rect); }, 8);
        }
    };
    // `draw` works in coordinates from (0, 0) on either painter. Without a blur it changes the
    // caller's pen, brush and opacity, which the restore() below puts back.
    if (blur > 0) {
        GaussianBlur::place(painter, GaussianBlur::render(painter, area, blur, draw), area.topLeft());
    } else {
        draw(painter);
    }
    painter.restore();
}
