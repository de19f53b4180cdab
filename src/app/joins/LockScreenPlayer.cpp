/*
 * Fills the lock screen's player interface with closures: transport commands go through
 * ActivePlayer::control(), while the favourite's state, toggle and change signal come from
 * PlayerModes.
 */
#include "app/joins/LockScreenPlayer.h"

#include "media/ActivePlayer.h"
#include "media/PlayerModes.h"

namespace LockScreenPlayer {

LockScreenController::Player of(ActivePlayer& player, PlayerModes& modes) {
    return {
        [&player] { player.control([&player] { player.playPause(); }); },
        [&player](int delta) {
            // Only the sign of delta counts: -1 and -3 both go back one track, and 0 skips
            // forward.
            player.control([&player, delta] {
                if (delta < 0)
                    player.previous();
                else
                    player.next();
            });
        },
        [&modes] { return modes.modes().canFavourite; },
        [&modes] { modes.toggleFavourite(); },
        [&modes] { return modes.modes().favourite; },
        [&modes](QObject* context, std::function<void()> changed) {
            // The connection ends when context is destroyed.
            QObject::connect(&modes, &PlayerModes::modesChanged, context, std::move(changed));
        },
    };
}

}  // namespace LockScreenPlayer
