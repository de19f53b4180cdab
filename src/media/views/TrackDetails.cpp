/*
 * Lays out and draws a track's title, artist and album as stacked lines. layout() is the one
 * source of the rectangles: paint() asks it for them and draws each text into its own. The title
 * is a Marquee built anew on every call from the same text, font, speed and pause, so
 * titleInterval() and titleStill() answer for the same title that paint() draws.
 */
#include "media/views/TrackDetails.h"

#include "ui/Palette.h"
#include "ui/text/Marquee.h"
#include "ui/text/TextLine.h"
#include "ui/text/TextMeasurer.h"

#include <QFontMetricsF>

#include <cmath>

namespace {

QFont artistFont() { return TextMeasurer::systemFont(TrackDetails::kArtistPoints, QFont::Normal); }
QFont albumFont() { return TextMeasurer::systemFont(TrackDetails::kAlbumPoints, QFont::Normal); }
double lineHeight(const QFont& font) { return std::ceil(QFontMetricsF(font).height()); }

}  // namespace

TrackDetails::TrackDetails(NowPlaying track) : m_track(std::move(track)) {}

QString TrackDetails::titleText() const {
    return m_track.title.isEmpty() ? QStringLiteral("Not playing") : m_track.title;
}

Marquee TrackDetails::title() const {
    return Marquee(titleText(), TextMeasurer::systemFont(kTitlePoints, QFont::DemiBold), Palette::text(), kMarqueeSpeed,
                   kMarqueePause);
}

TrackDetails::Layout TrackDetails::layout(const QRectF& rect) const {
    Layout l;
    l.title = QRectF(rect.left(), rect.top(), rect.width(), title().height());
    l.artist = QRectF(rect.left(), l.title.bottom() + kSpacing, rect.width(), lineHeight(artistFont()));
    // Without an album the rectangle stays default-built, thus empty, which paint() takes as the
    // sign to draw no third line.
    if (!m_track.album.isEmpty())
        l.album = QRectF(rect.left(), l.artist.bottom() + kSpacing, rect.width(), lineHeight(albumFont()));
    return l;
}

void TrackDetails::paint(QPainter& painter, const QRectF& rect, double t) const {
    const Layout l = layout(rect);
    title().paint(painter, l.title, t);
    TextLine::draw(painter, l.artist, m_track.artist, artistFont(),
                   Palette::withOpacity(Palette::text(), kArtistOpacity), Qt::AlignLeft);
    if (!l.album.isEmpty())
        TextLine::draw(painter, l.album, m_track.album, albumFont(),
                       Palette::withOpacity(Palette::text(), kAlbumOpacity), Qt::AlignLeft);
}

double TrackDetails::titleInterval(const QRectF& rect) const { return title().frameInterval(rect.width()); }

double TrackDetails::titleStill(const QRectF& rect, double t) const { return title().stillFor(rect.width(), t); }
