#include "media/views/MediaPill.h"

#include "media/artwork/Artwork.h"
#include "media/views/PlayingBars.h"
#include "ui/Palette.h"
#include "ui/text/DrawnTexts.h"
#include "ui/text/Marquee.h"
#include "ui/text/TextLine.h"
#include "ui/text/TextMeasurer.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <optional>

MediaPill::MediaPill(NowPlaying track, NotchGeometry notch, const Artwork& cover)
    : m_track(std::move(track)), m_notch(notch), m_cover(cover) {}

QString MediaPill::titleText() const { return m_track.title.isEmpty() ? QStringLiteral("Not playing") : m_track.title; }

Marquee MediaPill::title() const {
    return Marquee(titleText(), TextMeasurer::systemFont(kTitlePoints, QFont::DemiBold), Palette::text(), kMarqueeSpeed,
                   kMarqueePause);
}

QFont MediaPill::artistFont() const { return TextMeasurer::systemFont(kArtistPoints, QFont::Normal); }

MediaPill::Layout MediaPill::layout(const QRectF& rect) const {
    Layout l;
    const double middle = rect.center().y();
    if (m_notch.hasNotch) {
        // The notch is left empty between two equal wings; a pill narrower
        // than the notch has wings of no width, never negative ones.
        const double wing = std::max(0.0, (rect.width() - m_notch.width) * 0.5);
        const double side = kNotchedCoverSide;
        l.cover = QRectF(rect.left() + kNotchedLead, middle - side / 2, side, side);
        const double rightWing = rect.left() + wing + m_notch.width;
        l.bars = QRectF(rightWing + (wing - kBarsWidth) / 2, middle - kBarsHeight / 2, kBarsWidth, kBarsHeight);
        return l;
    }
    l.cover = QRectF(rect.left() + kPadding, middle - kCoverSide / 2, kCoverSide, kCoverSide);
    l.bars = QRectF(rect.right() - kPadding - kBarsWidth, middle - kBarsHeight / 2, kBarsWidth, kBarsHeight);
    // The text takes what the cover, the bars and the gap of at least 8
    // points between them leave, with 9 points between neighbours.
    const double left = l.cover.right() + kSpacing;
    const double width = std::max(0.0, l.bars.left() - kSpacing - kMinimumGap - kSpacing - left);
    const double titleHeight = title().height();
    const double artistHeight = std::ceil(QFontMetricsF(artistFont()).height());
    const double top = middle - (titleHeight + kLineSpacing + artistHeight) / 2;
    l.title = QRectF(left, top, width, titleHeight);
    l.artist = QRectF(left, top + titleHeight + kLineSpacing, width, artistHeight);
    return l;
}

void MediaPill::paint(QPainter& painter, const QRectF& rect, double t) const {
    const Layout l = layout(rect);
    // A frame of the bars or the gliding title alone repaints only their
    // rectangle: a part wholly outside it (with a margin for soft edges and
    // a title's overhang) would change no pixel, and is not drawn. Texts
    // being recorded are all drawn.
    const std::optional<QRectF> clip = painter.hasClipping() && !DrawnTexts::recordsOnto(painter)
                                           ? std::optional<QRectF>(painter.clipBoundingRect())
                                           : std::nullopt;
    const auto reaches = [&clip](const QRectF& part) {
        return !clip || clip->intersects(part.adjusted(-kSoftEdge, -kSoftEdge, kSoftEdge, kSoftEdge));
    };
    if (reaches(l.cover)) m_cover.paint(painter, l.cover.topLeft(), t);
    if (reaches(l.bars)) PlayingBars(m_track.isPlaying).paint(painter, l.bars, t);
    if (m_notch.hasNotch) return;
    // A gliding title is cut to its rectangle; one that fits may overhang it.
    const Marquee line = title();
    const double reach = line.glides(l.title.width()) ? l.title.width() : std::max(l.title.width(), line.textWidth());
    if (reaches(QRectF(l.title.topLeft(), QSizeF(reach, l.title.height())))) line.paint(painter, l.title, t);
    if (reaches(l.artist))
        TextLine::draw(painter, l.artist, m_track.artist, artistFont(),
                       Palette::withOpacity(Palette::text(), kArtistOpacity), Qt::AlignLeft);
}

std::vector<MediaPill::Motion> MediaPill::motions(const QRectF& rect, double t) const {
    const Layout l = layout(rect);
    std::vector<Motion> moving;
    const PlayingBars bars(m_track.isPlaying);
    if (bars.frameInterval() > 0) moving.push_back({l.bars, bars.frameInterval()});
    if (!m_notch.hasNotch) {
        const Marquee line = title();
        const double width = l.title.width();
        if (line.glides(width)) moving.push_back({l.title, line.frameInterval(width), line.stillFor(width, t)});
    }
    return moving;
}
