#include "media/ActivePlayer.h"

#include "base/ScanLog.h"
#include "platform/Clock.h"
#include "platform/Host.h"
#include "media/Players.h"

namespace ActivePlayer {

// Following the player that last reported playing, and the browser as a
// player, come with the media controller.
Player current() {
    if (Players::isRunning(Player::spotify)) return Player::spotify;
    if (Players::isRunning(Player::music)) return Player::music;
    return Player::spotify;
}

// The Automation permission check before the action runs comes with the
// players' scripting; no command reaches a player before then.
void control(std::function<void()> action) {
    Host::current().clock().inBackground([action = std::move(action)] {
        const Player player = current();
        if (!Players::isRunning(player)) {
            ScanLog::write(QStringLiteral("media: control ignored — ") + Players::name(player) + " isn't running");
            return;
        }
        action();
    });
}

// Without a player's scripting object a command does nothing; the objects
// come with the Spotify, Music and browser sources.
void playPause() {}
void previous() {}
void next() {}

std::optional<VolumeChange> changeVolume(int) { return std::nullopt; }

}  // namespace ActivePlayer
