#pragma once

#include "platform/players/MusicTrackScripting.h"

#include <QString>

#include <memory>
#include <optional>

// The running Music application as its scripting dictionary describes it.
// Every member sends an Apple event and blocks, so never call one on the main
// thread. A read the application does not answer (not in the dictionary, a
// refused Apple event) gives none; a setter or a command says whether it was
// answered.
class MusicApplicationScripting {
public:
    virtual ~MusicApplicationScripting() = default;

    // The current track, read member by member when asked (it follows the
    // player); none when the application does not answer.
    virtual std::unique_ptr<MusicTrackScripting> currentTrack() = 0;
    virtual std::optional<double> playerPosition() = 0;  // seconds
    virtual bool setPlayerPosition(double seconds) = 0;
    virtual std::optional<quint32> playerState() = 0;  // a four-character code (PlayerScripting::kPlaying, …)
    virtual bool play() = 0;
    virtual bool pause() = 0;
    virtual bool playpause() = 0;
    virtual bool nextTrack() = 0;
    virtual bool previousTrack() = 0;
    virtual std::optional<bool> shuffleEnabled() = 0;
    virtual bool setShuffleEnabled(bool enabled) = 0;
    virtual std::optional<quint32> songRepeat() = 0;  // PlayerScripting::kRepeatOff, kRepeatAll or kRepeatOne
    virtual bool setSongRepeat(quint32 code) = 0;
    virtual std::optional<int> soundVolume() = 0;  // 0 to 100
    virtual bool setSoundVolume(int level) = 0;
};
