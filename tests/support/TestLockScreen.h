#pragma once

#include "lockscreen/LockScreenSubsystem.h"
#include "platform/sim/SimulatedHost.h"

class CoverFlip;

namespace TestLockScreen {

// The lock screen's services on the simulated host, as the program hands
// them over; no cover is downloaded.
inline LockScreenSubsystem::Services services(SimulatedHost& host, CoverFlip& covers) {
    return {host.clock(),          host.screenLock(),
            host.screens(),        host.defaults(),
            host.systemLog(),      host.accessibility(),
            host.pointer(),        host.lockScreenSpace(),
            host.windowServer(),   covers,
            host.audioTap(),       host.workspace(),
            host.wallpaperStore(), {}};
}

}  // namespace TestLockScreen
