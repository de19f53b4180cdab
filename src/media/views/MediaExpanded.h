#pragma once

#include "media/PlayerModes.h"
#include "media/views/Scrubber.h"
#include "media/views/TransportControls.h"
#include "model/NotchGeometry.h"
#include "model/lyrics/Lyrics.h"
#include "model/media/NowPlaying.h"
#include "ui/HitRegions.h"

#include <QPainter>
#include <QRectF>

#include <functional>
#include <optional>
#include <vector>

class Artwork;
class CardLyrics;

// The large card the hovered island shows on the music tab. Left, the
// artwork column: the cover, which is also the button that switches between
// lyrics and details, with a lyrics badge in its lower corner and the
// favourite star in its upper corner, and the transport row under it. Right,
// the track's details, or the lyrics over them, cross-faded by opacity.
// Along the bottom the scrubber, which moves down and widens to the card's
// width while lyrics show, when the cover grows too.
//
// It draws what it is given at a frame time and records its regions ("media.card",
// "media.cover", "media.favourite", the transport row's, "media.scrubber");
// what those do is the actions'. It fills whatever slot it is given.
class MediaExpanded {
public:
    struct Actions {
        std::function<void()> toggleLyrics;  // the cover's click
        std::function<void()> toggleFavourite;
        TransportControls::Actions transport;
        Scrubber::Input scrubber;
    };

    // `cover` is the cover view of this layout's side (coverSide()); the
    // caller keeps it shown and on the track's cover. `scrubbing` is the
    // position being dragged, if a drag runs; `modes` the player's modes.
    MediaExpanded(NowPlaying track, std::optional<Lyrics> lyrics, bool showingLyrics, bool canShowLyrics,
                  std::optional<double> scrubbing, PlayerModes::Modes modes, NotchGeometry notch, const Artwork& cover);

    // Whether `lyrics` can be shown: synced, with at least one line.
    static bool canShowLyrics(const std::optional<Lyrics>& lyrics);
    static double coverSide(bool showingLyrics) { return showingLyrics ? kLyricsCoverSide : kCoverSide; }
    static double coverRadius(bool showingLyrics) { return showingLyrics ? kLyricsCoverRadius : kCoverRadius; }

    // Where each part goes in `slot`.
    struct Layout {
        QRectF content;  // inside the card's paddings
        QRectF cover;
        QRectF favourite;     // the star's 30-point square over the cover's top-leading corner
        QRectF lyricsBadge;   // the badge's square over its bottom-trailing corner
        QPointF transport;    // the row's top-left corner, centred under the cover
        QRectF details;       // the details area (the lyrics block lies over it)
        QRectF lyricsHeader;  // the title line over the lyrics; empty beside a notch
        QRectF lyrics;        // the lyrics view's frame
        QRectF scrubber;
    };
    Layout layout(const QRectF& slot) const;

    // Draws the card at frame time t; with `hits` and `actions`, records its regions.
    void paint(QPainter& painter, const QRectF& slot, double t, HitRegions* hits = nullptr,
               const Actions* actions = nullptr) const;

    // A part that moves by itself, how often it wants a frame and for how
    // long from now it rests (the title at either end of its glide).
    struct Motion {
        QRectF rect;
        double interval;
        double still = 0;
    };
    // The scrubber, every 0.2 s, the title while it glides in sight and the
    // lyrics while they move (at frame time t).
    std::vector<Motion> motions(const QRectF& slot, double t) const;
    // The view that draws the lyrics block; without one the block stays empty.
    void setLyricsView(const CardLyrics* view) { m_lyricsView = view; }

    static constexpr double kSidePadding = 18;
    static constexpr double kTopPadding = 8;
    static constexpr double kRowSpacing = 16;
    static constexpr double kColumnWidth = 104;
    static constexpr double kColumnSpacing = 10;
    static constexpr double kCoverSide = 84;
    static constexpr double kCoverRadius = 9;
    static constexpr double kLyricsCoverSide = 104;
    static constexpr double kLyricsCoverRadius = 13;
    static constexpr double kScrubberLead = 120;
    static constexpr double kBadgePoints = 10;
    static constexpr double kBadgeInset = 4;
    static constexpr double kBadgeMargin = 5;
    static constexpr double kBadgeOpacity = 0.75;
    static constexpr double kBadgePlateOpacity = 0.55;
    static constexpr double kHeaderPoints = 9.5;
    static constexpr double kHeaderOpacity = 0.4;
    static constexpr double kLyricsSpacing = 4;
    // The lyrics view's style in the card: the width its lines are laid out
    // in, the distance between rows, the sung and other lines' sizes, the blur
    // per row, the scroll's length, the view's height and the sweep's softness.
    static constexpr double kLyricsWidth = 430;
    static constexpr double kLyricsRowHeight = 36;
    static constexpr double kLyricsActiveSize = 16;
    static constexpr double kLyricsInactiveSize = 13.5;
    static constexpr double kLyricsBlurPerRow = 0.7;
    static constexpr double kLyricsScrollDuration = 0.45;
    static constexpr double kLyricsViewHeight = 110;
    static constexpr double kLyricsFrameInterval = 1.0 / 60;
    static constexpr double kLyricsSweepSoftness = 26;

private:
    // The details area's height and the scrubber's distance from the top.
    double detailsHeight() const;
    double scrubberOffset() const;
    // The favourite star or the lyrics badge in its square.
    static void badge(QPainter& painter, const QRectF& square, const QString& symbol, const QColor& colour);
    // The synchronised lyrics in `frame`, through the lyrics view handed in.
    void lyricsView(QPainter& painter, const QRectF& frame, double t) const;

    NowPlaying m_track;
    std::optional<Lyrics> m_lyrics;
    bool m_showingLyrics;
    bool m_canShowLyrics;
    std::optional<double> m_scrubbing;
    PlayerModes::Modes m_modes;
    NotchGeometry m_notch;
    const Artwork& m_cover;
    const CardLyrics* m_lyricsView = nullptr;
};
