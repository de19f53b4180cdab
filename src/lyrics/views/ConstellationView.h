#pragma once

#include "model/lyrics/Lyrics.h"
#include "model/media/ArtworkPalette.h"
#include "model/media/NowPlaying.h"

#include <QColor>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>

class LyricClock;

// The sung line as a constellation for the lock-screen backdrop: each word a
// four-pointed star on a sunflower spiral inside an ellipse, coming into view
// when it is sung, joined by growing lines to the star before it and to its
// nearest earlier star, its word written under it; the newest word large,
// with a ring closing in as it arrives. Only the current line is drawn.
class ConstellationView {
public:
    Lyrics lyrics;
    NowPlaying track;
    std::optional<ArtworkPalette> palette;
    // The horizontal extent, as fractions of the width (0 the left edge).
    double spanLower = 0;
    double spanUpper = 1;
    std::optional<double> frozenAt;
    double arrival = 1;  // seconds a new word takes to arrive; 0 or less: at once

    // The numbers the layout is drawn from: a 64-bit linear congruential
    // generator, each draw stepping the state and giving its top 31 bits.
    class Random {
    public:
        explicit Random(std::uint64_t seed) : m_state(seed) {}
        std::uint64_t next();

    private:
        std::uint64_t m_state;
    };
    // The seed of a line: FNV-1a (64 bits) of its text in UTF-8, the same in every run.
    static std::uint64_t seed(const QString& text);
    // Where the n words of a line with `text` stand in `ellipse`: a golden-angle
    // spiral turned and jittered by the line's numbers.
    static QList<QPointF> positions(const QString& text, int n, const QRectF& ellipse);
    // The four-pointed star around `centre` with tip radius `tip` and waist `waist`.
    static QPainterPath star(const QPointF& centre, double tip, double waist);

    struct Link {
        QPointF from, to;
        double opacity = 0;
        double width = 0;
        bool toPrevious = false;  // else to the nearest earlier star
    };
    struct Ring {
        QPointF centre;
        double radius = 0;
        double width = 0;
        QColor colour;  // with its opacity
    };
    struct Star {
        int word = 0;
        QPointF centre;
        double tip = 0, waist = 0;
        QColor fill;  // with its opacity
        bool newest = false;
        QString label;  // trimmed; empty draws none
        QPointF labelCentre;
        double labelSize = 0;
        int labelWeight = 0;
        QColor labelColour;
    };
    struct Layout {
        QColor ink;
        QRectF ellipse;
        QList<Link> links;  // drawn first
        QList<Star> stars;
        QList<Ring> rings;  // the newest star's
        bool empty() const { return stars.isEmpty(); }
    };

    // The picture at lyric time `now` on a canvas of `size`.
    Layout draw(const QSizeF& size, double now) const;

    void paint(QPainter& painter, const QRectF& frame, const LyricClock& clock, double frameTime) const;
    void paintAt(QPainter& painter, const QRectF& frame, double now) const;
};
