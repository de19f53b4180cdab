#pragma once

#include "platform/players/SpotifyApplicationScripting.h"

#include <QVariant>
#include <QVariantList>

class MprisPlayers;

// Spotify driven through its MPRIS player ("org.mpris.MediaPlayer2.spotify"):
// PlaybackStatus as the player state's code, Position in seconds (the bus
// gives microseconds), Volume 0–1 as 0–100, Shuffle, LoopStatus ("None" is
// no repeat; repeating on sets "Playlist"), and the transport methods. Every
// member waits at most MprisPlayers::kTimeoutMs; an unanswered read is none,
// an unanswered command false.
class MprisSpotifyScripting final : public SpotifyApplicationScripting {
public:
    explicit MprisSpotifyScripting(const MprisPlayers& players);

    std::unique_ptr<SpotifyTrackScripting> currentTrack() override;
    std::optional<double> playerPosition() override;
    bool setPlayerPosition(double seconds) override;
    std::optional<quint32> playerState() override;
    bool play() override;
    bool pause() override;
    bool playpause() override;
    bool nextTrack() override;
    bool previousTrack() override;
    std::optional<bool> shuffling() override;
    bool setShuffling(bool shuffling) override;
    std::optional<bool> repeating() override;
    bool setRepeating(bool repeating) override;
    std::optional<int> soundVolume() override;
    bool setSoundVolume(int level) override;

private:
    std::optional<QVariant> read(const char* name) const;
    bool call(const char* method, const QVariantList& arguments = {}) const;

    const MprisPlayers& m_players;
};
