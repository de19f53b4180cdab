/*
 * Lays out and draws the expanded card: cover and transport row in a left column, track details or
 * lyrics to its right, and the scrubber below. layout() is the one source of rectangles, shared by
 * paint() and motions(), so that the areas asked to repaint match what is drawn there. Painting
 * also records the hit regions, from the bottom up, and skips parts outside the clip. The lyrics
 * are drawn by a view that is set separately from the constructor.
 */
#include "media/views/MediaExpanded.h"

#include "model/lyrics/CardLyrics.h"

#include "media/artwork/Artwork.h"
#include "media/views/TrackDetails.h"
#include "ui/Palette.h"
#include "ui/Symbols.h"
#include "ui/text/Marquee.h"
#include "ui/text/TextLine.h"
#include "ui/text/TextMeasurer.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

QFont headerFont() { return TextMeasurer::systemFont(MediaExpanded::kHeaderPoints, QFont::Medium); }

// The square a badge takes: the symbol, 4 points around it, 5 more outside the plate.
double badgeSide() {
    // The inset and margin on both sides add 18 points to the symbol's own side.
    return Symbols::side(MediaExpanded::kBadgePoints) + 2 * (MediaExpanded::kBadgeInset + MediaExpanded::kBadgeMargin);
}

}  // namespace

MediaExpanded::MediaExpanded(NowPlaying track, std::optional<Lyrics> lyrics, bool showingLyrics, bool canShowLyrics,
                             std::optional<double> scrubbing, PlayerModes::Modes modes, NotchGeometry notch,
                             const Artwork& cover)
    : m_track(std::move(track)),
      m_lyrics(std::move(lyrics)),
      m_showingLyrics(showingLyrics),
      m_canShowLyrics(canShowLyrics),
      m_scrubbing(scrubbing),
      m_modes(modes),
      m_notch(notch),
      m_cover(cover) {}

// Lyrics without timing, or with no lines, count as none here: the badge stays away and the
// cover's label says so.
bool MediaExpanded::canShowLyrics(const std::optional<Lyrics>& lyrics) {
    return lyrics && lyrics->isSynced && !lyrics->lines.isEmpty();
}

double MediaExpanded::detailsHeight() const {
    if (!m_showingLyrics) return 52;
    // The taller area goes with the header line, which layout() places only where there is no
    // notch.
    return m_notch.hasNotch ? 110 : 127;
}

double MediaExpanded::scrubberOffset() const {
    // Measured from the top of the content, not from the bottom of the details.
    if (!m_showingLyrics) return 80;
    return m_notch.hasNotch ? 132 : 144;
}

MediaExpanded::Layout MediaExpanded::layout(const QRectF& slot) const {
    Layout l;
    // Padding goes on both sides and on top, but not below. The sizes are held at 0, so a slot
    // smaller than its padding, as the island might have while it grows, gives an empty rectangle
    // and not a negative one.
    l.content = QRectF(slot.left() + kSidePadding, slot.top() + kTopPadding,
                       std::max(0.0, slot.width() - 2 * kSidePadding), std::max(0.0, slot.height() - kTopPadding));
    const double column = l.content.left();
    const double side = coverSide(m_showingLyrics);
    // Centred in the column: a cover 80 wide in a column of 100 would start 10 points in. The side
    // depends on whether lyrics show, and the badges and the transport row follow the cover's
    // edges.
    l.cover = QRectF(column + (kColumnWidth - side) / 2, l.content.top(), side, side);
    const double badge = badgeSide();
    l.favourite = QRectF(l.cover.topLeft(), QSizeF(badge, badge));
    l.lyricsBadge = QRectF(l.cover.right() - badge, l.cover.bottom() - badge, badge, badge);
    // The row is wider than the column and overhangs it evenly.
    l.transport = QPointF(column + (kColumnWidth - TransportControls::kWidth) / 2, l.cover.bottom() + kColumnSpacing);

    const double right = column + kColumnWidth + kRowSpacing;
    l.details = QRectF(right, l.content.top(), std::max(0.0, l.content.right() - right), detailsHeight());
    // Beside a notch the lyrics start at the top of the details, because the title is then drawn
    // in the band. Without one they start below the header line.
    double lyricsTop = l.details.top();
    if (!m_notch.hasNotch) {
        l.lyricsHeader =
            QRectF(right, l.details.top(), l.details.width(), std::ceil(QFontMetricsF(headerFont()).height()));
        lyricsTop = l.lyricsHeader.bottom() + kLyricsSpacing;
    }
    l.lyrics = QRectF(right, lyricsTop, l.details.width(), kLyricsViewHeight);

    // The lead moves the left edge in and shortens the width by the same amount, so the right edge
    // stays put. With lyrics shown the scrubber takes the full content width.
    const double lead = m_showingLyrics ? 0 : kScrubberLead;
    l.scrubber = QRectF(l.content.left() + lead, l.content.top() + scrubberOffset(),
                        std::max(0.0, l.content.width() - lead), Scrubber::kHeight);
    return l;
}

void MediaExpanded::badge(QPainter& painter, const QRectF& square, const QString& symbol, const QColor& colour) {
    const QRectF plate = square.adjusted(kBadgeMargin, kBadgeMargin, -kBadgeMargin, -kBadgeMargin);
    QPainterPath circle;
    circle.addEllipse(plate);
    // The opacity is scaled to an alpha of 0 to 255 and rounded, so 0.5 would give 128.
    painter.fillPath(circle, QColor(0, 0, 0, int(std::lround(255 * kBadgePlateOpacity))));
    Symbols::draw(painter, symbol, plate.center(), kBadgePoints, colour, QFont::DemiBold);
}

void MediaExpanded::lyricsView(QPainter& painter, const QRectF& frame, double t) const {
    if (m_lyricsView && m_lyrics) m_lyricsView->paint(painter, frame, *m_lyrics, m_track, t);
}

void MediaExpanded::paint(QPainter& painter, const QRectF& slot, double t, HitRegions* hits,
                          const Actions* actions) const {
    const Layout l = layout(slot);
    // Buttons need both a place to record their regions and actions to run. With hits alone, only
    // the card's background region is recorded.
    const bool interactive = hits && actions;
    // A moving part (the scrubber, the lyrics) repaints its own rectangle:
    // the parts it misses are not drawn at all. Those that record their
    // regions while drawing (the transport row, the scrubber) always are.
    const QRectF dirty = painter.hasClipping() ? painter.clipBoundingRect() : QRectF();
    // Without a clip the rectangle is null and each part counts as showing.
    const auto shows = [&dirty](const QRectF& part) { return dirty.isNull() || dirty.intersects(part); };
    // A face turned towards the eye grows past its square.
    const QRectF coverReach =
        l.cover.adjusted(-l.cover.width() / 2, -l.cover.height() / 2, l.cover.width() / 2, l.cover.height() / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Underneath everything: scrolling over any of it sets the player's volume.
    if (hits) hits->add({QStringLiteral("media.card"), slot, {}, {}});

    // The artwork column: the cover button with its badges, the transport row.
    if (shows(coverReach)) m_cover.paint(painter, l.cover.topLeft(), t);
    if (m_canShowLyrics && shows(l.lyricsBadge))
        badge(painter, l.lyricsBadge,
              m_showingLyrics ? QStringLiteral("quote.bubble.fill") : QStringLiteral("quote.bubble"),
              m_showingLyrics ? Palette::accent() : Palette::withOpacity(Palette::text(), kBadgeOpacity));
    // Recorded even when the clip leaves the cover undrawn, since a partial repaint must still
    // yield the full set of regions. The lyrics badge has no region of its own: it lies inside the
    // cover, so a click on it lands here.
    if (interactive)
        hits->add({QStringLiteral("media.cover"), l.cover,
                   m_canShowLyrics ? QStringLiteral("Show lyrics") : QStringLiteral("No lyrics for this track"),
                   actions->toggleLyrics});
    if (m_modes.canFavourite) {
        if (shows(l.favourite))
            badge(painter, l.favourite, m_modes.favourite ? QStringLiteral("star.fill") : QStringLiteral("star"),
                  m_modes.favourite ? Palette::accent() : Palette::withOpacity(Palette::text(), kBadgeOpacity));
        // Added after the cover so that it lies above it; otherwise a click on the star would
        // toggle the lyrics. Where favourites are not offered, that corner belongs to the cover.
        if (interactive)
            hits->add(
                {QStringLiteral("media.favourite"), l.favourite,
                 m_modes.favourite ? QStringLiteral("Remove from Favourites") : QStringLiteral("Add to Favourites"),
                 actions->toggleFavourite});
    }
    TransportControls(m_track.isPlaying, m_modes)
        .paint(painter, l.transport, interactive ? hits : nullptr, interactive ? &actions->transport : nullptr);

    // The details, or the lyrics over them: what is fully transparent is not drawn.
    if (!m_showingLyrics && shows(l.details)) TrackDetails(m_track).paint(painter, l.details, t);
    if (m_lyrics && m_showingLyrics) {
        // The header rectangle stays empty beside a notch, where BandTitle draws the same line in
        // the band.
        if (!l.lyricsHeader.isEmpty() && shows(l.lyricsHeader))
            TextLine::draw(painter, l.lyricsHeader, m_track.title + QStringLiteral(" — ") + m_track.artist,
                           headerFont(), Palette::withOpacity(Palette::text(), kHeaderOpacity), Qt::AlignLeft);
        if (shows(l.lyrics)) lyricsView(painter, l.lyrics, t);
    }

    // A drag position, when there is one, is handed over next to the track, so the scrubber can
    // follow the pointer while the track keeps its own position.
    Scrubber(m_track, m_scrubbing)
        .paint(painter, l.scrubber, t, interactive ? hits : nullptr, interactive ? &actions->scrubber : nullptr);
    painter.restore();
}

std::vector<MediaExpanded::Motion> MediaExpanded::motions(const QRectF& slot, double t) const {
    const Layout l = layout(slot);
    // The scrubber is listed in any case, so the result is never empty while the card shows.
    std::vector<Motion> moving{{l.scrubber, Scrubber::kRepaintInterval}};
    // The lyrics get their own, separate frame interval, and only while the view says they animate
    // at this moment.
    if (m_showingLyrics && m_lyrics && m_lyricsView && m_lyricsView->animates(*m_lyrics, m_track, t))
        moving.push_back({l.lyrics, kLyricsFrameInterval});
    if (!m_showingLyrics) {
        const TrackDetails details(m_track);
        // Taken from the same details layout that the title is drawn in, so a gliding title
        // repaints its own line and not the whole block.
        const QRectF title = details.layout(l.details).title;
        // An interval of 0 means the title does not glide. One that glides but is resting is still
        // listed, with its remaining rest passed along.
        if (const double interval = details.titleInterval(title); interval > 0)
            moving.push_back({title, interval, details.titleStill(title, t)});
    }
    return moving;
}
