/*
 * Makes a new Spotify scripting object for each request once the bus confirms an owner for its
 * name; null tells the caller Spotify is not running.
 */
#include "platform/desktop/players/MprisPlayerScripting.h"

#include "platform/desktop/players/MprisPlayers.h"
#include "platform/desktop/players/MprisSpotifyScripting.h"

MprisPlayerScripting::MprisPlayerScripting(const MprisPlayers& players) : m_players(players) {}

std::unique_ptr<SpotifyApplicationScripting> MprisPlayerScripting::spotify() {
    if (!m_players.hasOwner(QString::fromLatin1(MprisPlayers::kSpotify))) return nullptr;
    return std::make_unique<MprisSpotifyScripting>(m_players);
}
