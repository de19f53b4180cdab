#pragma once

#include "lockscreen/LockScreenStyle.h"
#include "lockscreen/VinylPainter.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPainter>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class CoverFlip;
class LockScreenArtwork;

// A miniature lock screen: the cover, the clock and a sketch of one
// lock-screen style, every length a fraction of its width W (its height is
// 0.625 W), so one drawing serves the Lock Screen preview (190 wide,
// moving) and the pane's grid of styles (smaller, still). The lava, the
// painted scenes, the record and the bar ring are the lock screen's own
// painters; the covers are the cover views the program hands in. Main thread
// only.
class LockStyleThumb : public QObject {
    Q_OBJECT
public:
    // The cover views for covers turning through `flip`. The program hands in
    // the island's cover view over its image cache; tests a plain picture.
    using Covers = std::function<std::unique_ptr<LockScreenArtwork>(CoverFlip& flip)>;

    explicit LockStyleThumb(Covers covers, QObject* parent = nullptr);
    ~LockStyleThumb() override;

    // A still thumbnail is drawn at this one moment (seconds since 2001):
    // 40 s after 1 January 2001, 00:00 UTC.
    static constexpr double kStillAt = 40;

    // What lies behind the clock.
    enum class Background {
        lava,          // the lava, blurred by 0.08 W
        black,         // minimal
        scene,         // the style's painted scene round (0.5 W, 0.5 H), side 0.42 H
        poster,        // the cover, side W, sharp and turning, under a darkening gradient
        blurredCover,  // the cover, side W, still, blurred by 0.08 W, under a black veil
    };

    // A line of text, in the thumbnail's font design, white at `opacity`.
    struct Line {
        QString text;
        double points = 0;
        QFont::Weight weight = QFont::Normal;
        double opacity = 1;
        bool glows = false;  // a glow in the accent colour, radius 5
        bool operator==(const Line&) const = default;
    };
    // Lines stacked `spacing` apart, aligned to their leading edge, the
    // whole column centred on `centre`.
    struct Column {
        QPointF centre;
        double spacing = 0;
        QList<Line> lines;
        bool operator==(const Column&) const = default;
    };
    // A foreground cover view, turning through the thumbnail's transition.
    struct Cover {
        QRectF square;
        double radius = 0;
        bool shadow = true;  // black at 40 %, radius 6, 2 down
        bool operator==(const Cover&) const = default;
    };
    // A lyric bar: a capsule, white at `opacity`, glowing in the accent
    // colour (radius 4) when it `glows`.
    struct Bar {
        QRectF rect;
        double opacity = 0;
        bool glows = false;
        bool operator==(const Bar&) const = default;
    };
    // A centre and a side: the painted scene's, the record's, the ring's.
    struct Round {
        QPointF centre;
        double side = 0;
        bool operator==(const Round&) const = default;
    };

    // Everything a thumbnail of `style` at width W places, in points from
    // its top-left corner; a pure function of the two.
    struct Layout {
        double width = 0;
        double height = 0;
        double cornerRadius = 0;  // of the whole, 0.05 W
        Background background = Background::black;
        double blur = 0;                // the lava's and the blurred cover's radius, 0.08 W
        QRectF backgroundCover;         // the full-width cover, centred (poster and blurred cover)
        double veil = 0;                // black over the blurred cover: 25 %, 50 % for karaoke
        std::optional<Round> scene;     // the painted scene's cover
        Column clock;                   // "9:41"
        std::optional<Cover> cover;     // the foreground cover
        QList<QPointF> stars;           // constellation, joined in order
        QList<Bar> bars;                // type and karaoke
        std::optional<QRectF> capsule;  // bubble's sung line
        std::optional<Round> record;    // vinyl
        std::optional<Round> ring;      // visualizer, under the cover
        QList<Column> texts;            // poster's title block, minimal's line, warp's words
        bool operator==(const Layout&) const = default;
    };
    static Layout layout(LockScreenStyle style, double width);

    // The texts the sketches show: a sample title, and three words of a
    // sample lyric for warp.
    static const QString& sampleTitle();
    static const QStringList& warpWords();

    // Draws the thumbnail W wide with its top-left corner at the painter's
    // origin, at frame time t (seconds since 2001). `cover` is the picture's
    // address (none: the cover views' placeholder), `flip` turns the
    // foreground cover (and poster's background). `still` draws the lava, the
    // scenes and the ring at kStillAt instead of t. Never fails.
    void paint(QPainter& painter, double width, LockScreenStyle style, LockScreenFont font,
               const std::optional<QUrl>& cover, CoverFlip& flip, bool still, double t);

    // Whether frames after t look different: the lava, a scene and the ring
    // move unless still; a cover turns while a change runs.
    bool moves(LockScreenStyle style, CoverFlip& flip, bool still, double t);

signals:
    // A thumbnail drawn before looks different now (a cover arrived, a cover
    // change began or ended): draw it again.
    void changed();

private:
    // The cover views for one transition, one set per part of the picture,
    // so a grid of every style at one width keeps each cover it draws.
    struct Views {
        std::unique_ptr<LockScreenArtwork> background;  // the full-width cover
        std::unique_ptr<LockScreenArtwork> foreground;  // the sketch's cover
        std::unique_ptr<LockScreenArtwork> record;      // the sleeve and the label
    };
    Views& viewsFor(CoverFlip& flip);

    Covers m_covers;
    // The views for the last transition drawn with.
    QPointer<CoverFlip> m_flip;
    std::optional<Views> m_views;
    VinylPainter m_vinyl;
    // The picture the last thumbnail was drawn into.
    QImage m_layer;
};
