#pragma once

#include "model/lyrics/Lyrics.h"
#include "model/lyrics/LyricsStyle.h"

#include <QFont>
#include <QList>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <optional>

class LyricClock;
struct NowPlaying;

// The scrolling lyrics of the expanded music card: a window of up to four
// lines gliding upwards as the song goes on, the sung line large and bold with
// its words lit as they are sung, the others smaller, dimmer and blurred with
// distance, an empty line shown as InstrumentalDots. The layout is worked out
// anew for each frame from the lyric time; a frame whose layout is the last
// one's (the window at rest between a line's lit words) draws the picture
// kept from it, and a far row's blur is kept while the window glides.
class LyricsView {
public:
    // One run of a line's text in one colour: Palette::text at `opacity`.
    struct Piece {
        QString text;
        double opacity = 1;
        bool operator==(const Piece&) const = default;
    };

    // One row of the window as it is drawn.
    struct Row {
        int index = 0;             // the lyric line
        double y = 0;              // the row's vertical centre, in the view
        double opacity = 1;        // by distance from the sung line
        double blur = 0;           // radius, points
        double scale = 1;          // about the row's centre
        bool highlighted = false;  // the sung line of synced lyrics
        bool dots = false;         // an instrumental gap: InstrumentalDots(highlighted)
        double fontSize = 0;       // after shrinking to fit; 0 for dots
        QFont::Weight weight = QFont::DemiBold;
        bool truncated = false;  // cut at its end even at the smallest size
        QList<Piece> pieces;     // joined into one line; empty for dots
        bool operator==(const Row&) const = default;
    };

    struct Layout {
        std::optional<int> active;
        double scroll = 0;
        QList<Row> rows;
    };

    // How far the window has scrolled, in points: none active gives 0, else
    // (index − (1 − p)³) × rowHeight, p the fraction of scrollDuration passed
    // since the active line's time, clamped to 0…1; never below 0, so the
    // first line, centred before it starts, does not jump a row down at its start.
    static double scrollOffset(const Lyrics& lyrics, const LyricsStyle& style, double position,
                               std::optional<int> index);
    // The rows around the active line (line 0 when none): one before, the line
    // and two after, within the lyrics.
    static QList<int> window(const Lyrics& lyrics, std::optional<int> around);
    // Row opacity at `distance` rows from the sung line, after or before it.
    static double opacity(int distance, bool after);
    // The sung line's pieces: the given words lit from their own starts, or the
    // text's words lit by LyricWords over the line's length.
    static QList<Piece> litLine(const LyricLine& line, double position);

    // The whole picture at lyric time `position` in a view `width` wide
    // (style.viewHeight high). Text is measured by TextMeasurer::current().
    static Layout layout(const Lyrics& lyrics, const LyricsStyle& style, double width, double position);

    // The card's entry: draws the lyrics of `track` in `frame` (its height
    // should be style.viewHeight) at frame time `frameTime`, the lyric clock
    // choosing the sung line.
    static void paint(QPainter& painter, const QRectF& frame, const Lyrics& lyrics, const NowPlaying& track,
                      const LyricsStyle& style, const LyricClock& clock, double frameTime);
    // The same at a given lyric time; `frameTime` moves only the pulsing dots.
    static void paintAt(QPainter& painter, const QRectF& frame, const Lyrics& lyrics, const LyricsStyle& style,
                        double position, double frameTime);

    // Whether frames must keep coming: while the track plays, or while the
    // sung line is a gap of synced lyrics, whose dots pulse.
    static bool animates(const Lyrics& lyrics, const NowPlaying& track, double position);

    static constexpr double kSmallestScale = 0.62;
    static constexpr double kUnlitOpacity = 0.26;
    static constexpr double kSpringResponse = 0.4;
    static constexpr double kSpringDamping = 0.8;
};
