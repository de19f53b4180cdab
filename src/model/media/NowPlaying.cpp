/*
 * Compares snapshots of the playing track, works out its moving position, and builds the texts for
 * times and track identifiers.
 */
#include "model/media/NowPlaying.h"

#include <cmath>
#include <limits>

bool sameText(const QString& a, const QString& b) {
    if (a == b) return true;
    // Equal texts skip this costlier step. Composing both sides makes a single "é" match an "e"
    // followed by a combining accent.
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

bool NowPlaying::operator==(const NowPlaying& o) const {
    return sameText(trackID, o.trackID) && sameText(title, o.title) && sameText(artist, o.artist) &&
           sameText(album, o.album) && duration == o.duration && isPlaying == o.isPlaying && position == o.position &&
           anchoredAt == o.anchoredAt && artworkURL == o.artworkURL && player == o.player;
}

double NowPlaying::livePosition(const QDateTime& at) const {
    double result = position;
    if (isPlaying) {
        // A position of 30 s anchored 5 s before `at` gives 35 s; an `at` before the anchor leaves
        // it at 30 s.
        const double elapsed = double(anchoredAt.msecsTo(at)) / 1000.0;
        result += std::max(0.0, elapsed);
    }
    // A duration of 0 means unknown, so the position then runs on without a cap.
    if (duration > 0 && result > duration) return duration;
    return result;
}

QString formatTime(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) return QStringLiteral("--:--");
    // Beyond what a 64-bit whole number of seconds holds there is nothing sensible to show.
    if (seconds >= 9.0e18) return QStringLiteral("--:--");
    // Rounds down, so 125.9 s shows as "2:05"; minutes are not split into hours.
    const auto whole = static_cast<long long>(std::floor(seconds));
    return QString::asprintf("%lld:%02lld", whole / 60, whole % 60);
}

namespace TrackIDs {
namespace {
// The address without its extra query items (a playlist position, a time
// stamp), which change while the same track plays.
QString beforeFirstAmpersand(const QString& address) { return address.left(address.indexOf(u'&')); }
}  // namespace

QString spotify(const QString& uri) { return uri; }

std::optional<QString> music(const QString& artist, const QString& name, const QString& album) {
    // Only the name is required: an empty artist and album still give "music:|Song|".
    if (name.isEmpty()) return std::nullopt;
    return QStringLiteral("music:") + artist + u'|' + name + u'|' + album;
}

// "page?v=a&t=5" titled "Song" gives "browser:page?v=a#Song". Without an "&" the search yields -1,
// for which left() keeps the whole address.
QString browser(const QString& address, const QString& title) {
    return QStringLiteral("browser:") + beforeFirstAmpersand(address) + u'#' + title;
}

QString browserTab(const QString& address, const QString& title) {
    return QStringLiteral("browsertab:") + beforeFirstAmpersand(address) + u'#' + title;
}

}  // namespace TrackIDs
