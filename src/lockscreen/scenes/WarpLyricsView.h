#pragma once

#include "model/lyrics/Lyrics.h"
#include "model/media/ArtworkPalette.h"
#include "model/media/NowPlaying.h"
#include "ui/text/FontDesign.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class LyricClock;
class QPainter;

// The warp lock-screen style: synced lyrics as words flying out of the
// screen towards the viewer. Each word starts small at a vanishing point
// 1.6 s before it is sung, grows and drifts outwards along a direction of
// its own, lights up in the cover's colour when it is sung, then rushes
// past, fading and blurring. Only the line before, the sung line and the
// next are looked at, so a frame costs the same however long the lyrics.
class WarpLyricsView {
public:
    Lyrics lyrics;
    NowPlaying track;
    std::optional<ArtworkPalette> palette;
    // The horizontal band, as fractions of the width, around whose middle the words fly.
    double spanLower = 0;
    double spanUpper = 1;
    FontDesign design = FontDesign::standard;
    // When given, one still picture at this lyric time, whatever the track does.
    std::optional<double> frozenAt;

    static constexpr double kPointSize = 58;
    static constexpr double kGlowRadius = 18;
    static constexpr double kGlowOpacity = 0.9;
    // A word flies from this long before its start …
    static constexpr double kLead = 1.6;
    // … until this long after it.
    static constexpr double kTrail = 1.4;

    // One word's placement in one frame.
    struct Flight {
        QString id;  // "<line>-<word>", so a word keeps its identity while it flies
        QString text;
        double scale = 1;
        double opacity = 1;
        double blur = 0;      // points
        double x = 0, y = 0;  // the word's centre in the view
        bool lit = false;     // its start has been reached
        bool operator==(const Flight&) const = default;
    };

    // The lines a frame at lyric time `now` looks at, first and last: the
    // sung line (the first line before any is sung) with its neighbours.
    // None without lines.
    std::optional<std::pair<int, int>> window(double now) const;
    // The words flying at lyric time `now` in a view of W × H, in order of
    // lines and then of words.
    QList<Flight> flights(double now, double W, double H) const;
    // The glow colour of a lit word: the palette's first colour, else the accent.
    QColor accent() const;

    // The pictures of blurred and glowing words, kept from frame to frame by
    // the view's owner: a word flies for three seconds and its blur grows
    // slowly, so most frames find its picture made. Keyed by text, size,
    // design, colour and blur rounded to half a point; a picture the last
    // frame did not draw is dropped at its end, so nothing of a line stays
    // once the line window has moved on past it.
    class WordCache {
    public:
        struct Picture {
            QImage image;
            QRectF rect;           // where it lies, in points about the word's centre at scale 1
            QPainterPath outline;  // or, for a sharp word, its outline there
        };
        // How many pictures are kept.
        qsizetype size() const { return m_pictures.size(); }
        // How many were made since the cache was, for the tests' and benchmarks' questions.
        int made() const { return m_made; }
        void clear() { m_pictures.clear(); }

    private:
        friend class WarpLyricsView;
        struct Kept {
            Picture picture;
            bool used = false;
        };
        // The picture under `key`, made by `make` when not kept; marked used.
        const Picture& find(const QString& key, const std::function<Picture()>& make);
        // Drops what the frame did not use.
        void sweep();

        QHash<QString, Kept> m_pictures;
        int m_made = 0;
    };

    // Draws the frame at `frameTime` (lyric time from `clock`) into `frame`.
    void paint(QPainter& painter, const QRectF& frame, const LyricClock& clock, double frameTime,
               WordCache& cache) const;
    // Draws the picture at lyric time `now`.
    void paintAt(QPainter& painter, const QRectF& frame, double now, WordCache& cache) const;
};
