/*
 * Keeps the process-wide pointer to the current host and defines the host's constructor and
 * destructor. The pointer is atomic, so any thread may look the host up, but it owns nothing:
 * whoever installs a host keeps it alive while others use it. The service headers are included
 * because destroying the unique_ptr members needs their complete types.
 */
#include "platform/Host.h"

#include "platform/Alerts.h"
#include "platform/Application.h"
#include "platform/CameraHost.h"
#include "platform/Clock.h"
#include "platform/DistributedNotifications.h"
#include "platform/FaceModels.h"
#include "platform/NotificationCenter.h"
#include "platform/Relauncher.h"
#include "platform/StatusBar.h"
#include "platform/Threads.h"
#include "platform/UrlEvents.h"
#include "platform/UserDefaults.h"
#include "platform/files/FileWorkspace.h"
#include "platform/files/ThumbnailGenerator.h"
#include "platform/input/Accessibility.h"
#include "platform/input/EventTaps.h"
#include "platform/input/GlobalMouseMonitors.h"
#include "platform/input/KeyEvents.h"
#include "platform/input/Pointer.h"
#include "platform/machine/BluetoothReport.h"
#include "platform/machine/NetworkPath.h"
#include "platform/machine/PowerAssertions.h"
#include "platform/machine/PowerSources.h"
#include "platform/machine/SystemLog.h"
#include "platform/players/AppleEvents.h"
#include "platform/players/AppleScript.h"
#include "platform/players/PlayerScripting.h"
#include "platform/screens/DisplayBrightness.h"
#include "platform/screens/LockScreenSpace.h"
#include "platform/screens/Screens.h"
#include "platform/screens/WindowServer.h"
#include "platform/screens/WindowSpaces.h"
#include "platform/session/Biometrics.h"
#include "platform/session/Keychain.h"
#include "platform/session/LocalDirectory.h"
#include "platform/session/LoginItems.h"
#include "platform/session/ScreenLock.h"
#include "platform/sound/AudioHardware.h"
#include "platform/sound/AudioTap.h"
#include "platform/sound/Sounds.h"
#include "platform/stores/CalendarStore.h"
#include "platform/stores/NotificationDatabase.h"
#include "platform/workspace/ApplicationBundle.h"
#include "platform/workspace/Pasteboard.h"
#include "platform/workspace/RunningApplications.h"
#include "platform/workspace/WallpaperStore.h"
#include "platform/workspace/Workspace.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {
std::atomic<Host*> g_current{nullptr};
}

Host::Host() = default;
Host::~Host() {
    // Clears the pointer only if it still names this host: when B was installed over A, destroying
    // A leaves B current. The exchange needs a variable of its own because it overwrites the
    // expected value on failure. This runs before the service members are destroyed, so a
    // service's destructor can no longer reach this host through current().
    Host* self = this;
    g_current.compare_exchange_strong(self, nullptr);
}

Host& Host::current() {
    Host* host = g_current.load();
    if (!host) {
        // Written straight to stderr, since logging through a service would need the missing host.
        std::fprintf(stderr, "Brimvale: no host installed\n");
        std::abort();
    }
    return *host;
}

bool Host::isInstalled() { return g_current.load() != nullptr; }

// The previous host is neither deleted nor told; passing nullptr makes the next current() abort.
void Host::install(Host* host) { g_current.store(host); }
