#pragma once

#include "platform/players/PlayerScripting.h"
#include "platform/sim/players/SimPlayer.h"

#include <functional>

// Spotify and Music as simulated players (tests, scenarios and the program
// here): each gives a scripting object only while the application runs.
class SimPlayerScripting final : public PlayerScripting {
public:
    // `isRunning` tells whether an application with a bundle identifier runs.
    SimPlayerScripting(const SimPlayer::Services& services, std::function<bool(const QString&)> isRunning);

    std::unique_ptr<SpotifyApplicationScripting> spotify() override;
    std::unique_ptr<MusicApplicationScripting> music() override;

    SimPlayer& spotifyPlayer() { return m_spotify; }
    SimPlayer& musicPlayer() { return m_music; }

private:
    std::function<bool(const QString&)> m_isRunning;
    SimPlayer m_spotify;
    SimPlayer m_music;
};
