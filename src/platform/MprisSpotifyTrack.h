#pragma once

#include "platform/SpotifyTrackScripting.h"

class MprisPlayers;

// Spotify's current track as its MPRIS metadata gives it, read afresh at
// each member (so it follows the player): the track id as Spotify's
// "spotify:track:…", the artists joined, the length in milliseconds and the
// cover address. A player that does not answer, or a key it leaves out,
// gives none.
class MprisSpotifyTrack final : public SpotifyTrackScripting {
public:
    explicit MprisSpotifyTrack(const MprisPlayers& players);

    std::optional<QString> id() override;
    std::optional<QString> name() override;
    std::optional<QString> artist() override;
    std::optional<QString> album() override;
    std::optional<qint64> duration() override;
    std::optional<QString> artworkUrl() override;

private:
    // The metadata key's value; none when not given.
    std::optional<QVariant> read(const char* key) const;

    const MprisPlayers& m_players;
};
