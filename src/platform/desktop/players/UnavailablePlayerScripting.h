#pragma once

#include "platform/players/PlayerScripting.h"

// This desktop has neither Spotify's nor Music's scripting interface: no
// player ever answers, as if none ran.
class UnavailablePlayerScripting final : public PlayerScripting {
public:
    std::unique_ptr<SpotifyApplicationScripting> spotify() override { return nullptr; }
    std::unique_ptr<MusicApplicationScripting> music() override { return nullptr; }
};
