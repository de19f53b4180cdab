#pragma once

#include "platform/players/PlayerScripting.h"

class MprisPlayers;

// The players of this desktop: Spotify through its MPRIS player while its
// name has an owner on the session bus; Music does not exist here, so it
// never runs. Asking never starts a player.
class MprisPlayerScripting final : public PlayerScripting {
public:
    explicit MprisPlayerScripting(const MprisPlayers& players);

    std::unique_ptr<SpotifyApplicationScripting> spotify() override;
    std::unique_ptr<MusicApplicationScripting> music() override { return nullptr; }

private:
    const MprisPlayers& m_players;
};
