#pragma once

#include "model/media/Player.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

// The playing track: a plain value compared field by field. `position` holds
// at `anchoredAt`; the moving position is livePosition(at:).
struct NowPlaying {
    QString trackID;
    QString title;
    QString artist;
    QString album;
    double duration = 0;  // seconds; 0 when the source gives none
    bool isPlaying = false;
    double position = 0;  // seconds, true at anchoredAt
    QDateTime anchoredAt;
    std::optional<QUrl> artworkURL;
    Player player = Player::spotify;

    // Texts compare as canonically equivalent Unicode; NaN never equals itself.
    bool operator==(const NowPlaying& other) const;

    // position + the time since anchoredAt while playing (a negative time counts
    // as 0), capped at duration when duration > 0.
    double livePosition(const QDateTime& at) const;
};

// "m:ss" for the scrubber; "--:--" for negative or non-finite values.
QString formatTime(double seconds);

// Text equality that treats canonically equivalent Unicode as equal.
bool sameText(const QString& a, const QString& b);

// The identity of a track, one form per source. Two snapshots are of the same
// track exactly when their identifiers are the same text (sameText).
namespace TrackIDs {

// Spotify's track URI exactly as Spotify reports it ("spotify:track:…", but
// other kinds such as "spotify:media:…" occur too).
QString spotify(const QString& uri);
// "music:artist|name|album", a missing part as empty text; none without a name.
std::optional<QString> music(const QString& artist, const QString& name, const QString& album);
// A page's media element: "browser:" + the address up to its first "&" + "#"
// + the title the page reported, as it came.
QString browser(const QString& address, const QString& title);
// A tab read without page scripts: "browsertab:" + the address up to its
// first "&" + "#" + the cleaned tab title.
QString browserTab(const QString& address, const QString& title);

}  // namespace TrackIDs
