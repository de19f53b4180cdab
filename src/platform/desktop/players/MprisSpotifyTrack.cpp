/*
 * Each getter looks one key up in the metadata map kept since construction and converts the value
 * to text or a number. A missing key ends as none, whereas a key that is present but empty still
 * gives a value, except for the track id.
 */
#include "platform/desktop/players/MprisSpotifyTrack.h"

#include "platform/desktop/players/MprisTrack.h"

#include <QStringList>

#include <utility>

MprisSpotifyTrack::MprisSpotifyTrack(QVariantMap metadata) : m_metadata(std::move(metadata)) {}

std::optional<QVariant> MprisSpotifyTrack::read(const char* key) const {
    const auto found = m_metadata.constFind(QLatin1StringView(key));
    if (found == m_metadata.cend()) return std::nullopt;
    return MprisTrack::plain(*found);
}

std::optional<QString> MprisSpotifyTrack::id() {
    const auto value = read("mpris:trackid");
    if (!value || value->toString().isEmpty()) return std::nullopt;
    return MprisTrack::spotifyID(value->toString());
}

std::optional<QString> MprisSpotifyTrack::name() {
    const auto value = read("xesam:title");
    return value ? std::optional(value->toString()) : std::nullopt;
}

std::optional<QString> MprisSpotifyTrack::artist() {
    const auto value = read("xesam:artist");
    if (!value) return std::nullopt;
    // The join is bounded again because it can outgrow the limit even though every name was cut on
    // its own.
    if (value->userType() == QMetaType::QStringList)
        return MprisTrack::bounded(value->toStringList().join(QStringLiteral(", ")));
    return value->toString();
}

std::optional<QString> MprisSpotifyTrack::album() {
    const auto value = read("xesam:album");
    return value ? std::optional(value->toString()) : std::nullopt;
}

std::optional<qint64> MprisSpotifyTrack::duration() {
    const auto value = read("mpris:length");
    if (!value) return std::nullopt;
    // Whole milliseconds, the rest dropped: 215999 microseconds give 215. A value that is no
    // number converts to 0, not to none.
    return value->toLongLong() / 1000;
}

std::optional<QString> MprisSpotifyTrack::artworkUrl() {
    const auto value = read("mpris:artUrl");
    return value ? std::optional(value->toString()) : std::nullopt;
}
