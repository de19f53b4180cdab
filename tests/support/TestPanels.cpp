/*
 * Hands panels the simulated host's services and ties a lock-screen door to one panel's window and
 * placements.
 */
#include "support/TestPanels.h"

#include "app/joins/LockScreenPlayer.h"
#include "lockscreen/LockScreenSubsystem.h"
#include "platform/sim/SimulatedHost.h"

namespace TestPanels {

IslandPanel::Services services(SimulatedHost& host, const CardPainters& cards) {
    return {host.clock(),     host.screens(),  host.pointer(),       host.screenLock(),
            host.systemLog(), host.defaults(), host.accessibility(), cards};
}

void followLock(IslandPanel& panel, LockScreenSubsystem& door, ActivePlayer& player, PlayerModes& modes) {
    door.attach(panel.window(), LockScreenPlayer::of(player, modes));
    // The lambda keeps a reference to the door, so the door must outlive the panel's last followed
    // signal.
    QObject::connect(&panel, &IslandPanel::followed,
                     [&door](const std::optional<ScreenInfo>& screen) { door.placed(screen); });
}

}  // namespace TestPanels
