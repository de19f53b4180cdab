#pragma once

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <functional>

// Pictures that look the same frame after frame (a row of buttons, a tab's
// symbol) drawn once and then copied. A copy is laid on whole device pixels
// from a picture drawn at the same fraction of a pixel (in eighths), so it
// lands within an eighth of a pixel of a fresh drawing. Only plain moves are
// copied: under a scaled or turned painter the picture is drawn afresh.
// Main thread only.
class PlacedPictures {
public:
    // Holds at most `most` pictures; one more empties the cache rather than
    // letting it grow without bound.
    explicit PlacedPictures(qsizetype most) : m_most(most) {}

    // Draws the picture `key` names, `size` points large, with its top-left
    // corner at `origin`: `draw` paints it with its corner at (0, 0), in
    // points, and must give the same picture for the same key.
    void draw(QPainter& painter, QPointF origin, QSizeF size, const QString& key,
              const std::function<void(QPainter&)>& draw);

    static constexpr int kPhases = 8;
    // Room around the picture for antialiased edges and strokes.
    static constexpr int kBleed = 2;

private:
    struct Look {
        QString key;
        int scale;  // device pixels per point, in 1/100
        int phaseX;
        int phaseY;
        bool operator==(const Look&) const = default;
    };
    friend size_t qHash(const Look& look, size_t seed) {
        return qHashMulti(seed, look.key, look.scale, look.phaseX, look.phaseY);
    }

    qsizetype m_most;
    QHash<Look, QImage> m_pictures;
};
