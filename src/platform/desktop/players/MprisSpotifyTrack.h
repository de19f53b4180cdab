#pragma once

#include "platform/players/SpotifyTrackScripting.h"

#include <QVariantMap>

// Spotify's current track as one reading of its MPRIS metadata gives it: the
// track id as Spotify's "spotify:track:…", the artists joined, the length in
// milliseconds and the cover address. Every member answers from that one
// reading, so the fields always belong to one track even when the player
// moves on meanwhile (and asking costs no trip over the bus). A key the
// player left out gives none.
class MprisSpotifyTrack final : public SpotifyTrackScripting {
public:
    // `metadata` as MprisTrack::plain gives it.
    explicit MprisSpotifyTrack(QVariantMap metadata);

    std::optional<QString> id() override;
    std::optional<QString> name() override;
    std::optional<QString> artist() override;
    std::optional<QString> album() override;
    std::optional<qint64> duration() override;
    std::optional<QString> artworkUrl() override;

private:
    // The metadata key's value; none when not given.
    std::optional<QVariant> read(const char* key) const;

    const QVariantMap m_metadata;
};
