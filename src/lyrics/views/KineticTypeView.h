#pragma once

#include "model/lyrics/Lyrics.h"
#include "model/media/ArtworkPalette.h"
#include "model/media/NowPlaying.h"
#include "ui/text/FontDesign.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class LyricClock;

// The lyrics in large type for the lock-screen backdrop: a column of lines
// gliding upwards line by line, the sung line big and bold with its words
// brightening as they are sung, the other lines smaller and grey, fading out
// towards the top and bottom edges. Drawn live from the lyric clock, or as one
// still picture at `frozenAt`.
class KineticTypeView {
public:
    Lyrics lyrics;
    NowPlaying track;
    std::optional<ArtworkPalette> palette;
    double leading = 0;  // left inset of the text column, points
    std::optional<double> frozenAt;
    FontDesign design = FontDesign::standard;
    bool glow = false;  // the sung line larger, with a coloured glow

    // One word as drawn.
    struct Word {
        QString text;
        QColor colour;
        QRectF rect;  // its advance box, in the view
    };
    // One line's row.
    struct Row {
        int index = 0;
        QPointF centre;       // of its 76-point box
        double width = 0;     // of the box
        double opacity = 1;   // the edge fade
        bool sung = false;    // the active line
        double change = 0;    // 0 = drawn as another line, 1 = as the sung line (the 0.35 s ease-out between)
        QFont font;           // its design, size and weight
        double fontSize = 0;  // points
        QList<Word> words;    // on at most two lines, centred in the box
        QColor shadow;        // with its opacity
        double shadowRadius = 0;
        QPointF shadowOffset;
    };
    struct Layout {
        QColor ink;
        std::optional<int> active;  // none: nothing is drawn
        double scroll = 0;          // in rows
        QList<Row> rows;
    };

    // The scroll position in rows while `index` is sung: the index itself,
    // and in the line's last half second a smoothstep on to the next row.
    static double scroll(int index, double now, const Lyrics& lyrics);

    // The picture at lyric time `now` in a view of `size`. Text is measured by
    // TextMeasurer::current().
    Layout content(const QSizeF& size, double now) const;
    // Draws the frame at `frameTime` into `frame`.
    void paint(QPainter& painter, const QRectF& frame, const LyricClock& clock, double frameTime) const;
    // Draws the picture at lyric time `now`.
    void paintAt(QPainter& painter, const QRectF& frame, double now) const;

    static constexpr double kRowHeight = 76;
    static constexpr double kRightMargin = 140;
    static constexpr double kWordRamp = 0.2;
    static constexpr double kChangeDuration = 0.35;
};
