/*
 * Each request asks the injected check afresh whether that player's application runs and gives
 * null if not; the players are members here, so their queue and recorded calls outlast the
 * scripting objects handed out.
 */
#include "platform/sim/players/SimPlayerScripting.h"

SimPlayerScripting::SimPlayerScripting(const SimPlayer::Services& services,
                                       std::function<bool(const QString&)> isRunning)
    : m_isRunning(std::move(isRunning)),
      m_spotify(SimPlayer::Kind::spotify, services),
      m_music(SimPlayer::Kind::music, services) {}

std::unique_ptr<SpotifyApplicationScripting> SimPlayerScripting::spotify() {
    if (!m_isRunning(m_spotify.bundleID())) return nullptr;
    return m_spotify.spotifyScripting();
}

std::unique_ptr<MusicApplicationScripting> SimPlayerScripting::music() {
    if (!m_isRunning(m_music.bundleID())) return nullptr;
    return m_music.musicScripting();
}
