#pragma once

#include "platform/players/SpotifyTrackScripting.h"

#include <QString>

#include <memory>
#include <optional>

// The running Spotify application as its scripting dictionary describes it.
// Every member sends an Apple event and blocks, so never call one on the main
// thread. A read the application does not answer (not in the dictionary, a
// refused Apple event) gives none; a setter or a command says whether it was
// answered.
class SpotifyApplicationScripting {
public:
    virtual ~SpotifyApplicationScripting() = default;

    // The current track, read member by member when asked (it follows the
    // player); none when the application does not answer.
    virtual std::unique_ptr<SpotifyTrackScripting> currentTrack() = 0;
    virtual std::optional<double> playerPosition() = 0;  // seconds
    virtual bool setPlayerPosition(double seconds) = 0;
    virtual std::optional<quint32> playerState() = 0;  // a four-character code (PlayerScripting::kPlaying, …)
    virtual bool play() = 0;
    virtual bool pause() = 0;
    virtual bool playpause() = 0;
    virtual bool nextTrack() = 0;
    virtual bool previousTrack() = 0;
    virtual std::optional<bool> shuffling() = 0;
    virtual bool setShuffling(bool shuffling) = 0;
    virtual std::optional<bool> repeating() = 0;
    virtual bool setRepeating(bool repeating) = 0;
    virtual std::optional<int> soundVolume() = 0;  // 0 to 100
    virtual bool setSoundVolume(int level) = 0;
};
