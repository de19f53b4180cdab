#include "media/PlayerModes.h"

#include "media/ActivePlayer.h"

PlayerModes& PlayerModes::shared() {
    static PlayerModes instance;
    return instance;
}

void PlayerModes::setModes(const Modes& modes) {
    m_modes = modes;
    emit modesChanged();
}

// The writes themselves (Music's favourite through its scripting, Spotify's
// through the user's library) and the read-back a second later come with the
// players' sources and Spotify likes; until then the flipped value stays.
void PlayerModes::toggleFavourite(ActivePlayer& player) {
    if (!m_modes.canFavourite) return;
    Modes flipped = m_modes;
    flipped.favourite = !flipped.favourite;
    setModes(flipped);
    if (player.current() != Player::spotify) player.control([] {});
}
