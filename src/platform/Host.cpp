#include "platform/Host.h"

#include "platform/Accessibility.h"
#include "platform/Alerts.h"
#include "platform/AppleEvents.h"
#include "platform/AppleScript.h"
#include "platform/Application.h"
#include "platform/ApplicationBundle.h"
#include "platform/AudioHardware.h"
#include "platform/AudioTap.h"
#include "platform/Biometrics.h"
#include "platform/BluetoothReport.h"
#include "platform/CalendarStore.h"
#include "platform/CameraHost.h"
#include "platform/Clock.h"
#include "platform/DisplayBrightness.h"
#include "platform/DistributedNotifications.h"
#include "platform/EventTaps.h"
#include "platform/FaceModels.h"
#include "platform/FileWorkspace.h"
#include "platform/GlobalMouseMonitors.h"
#include "platform/KeyEvents.h"
#include "platform/Keychain.h"
#include "platform/LocalDirectory.h"
#include "platform/LockScreenSpace.h"
#include "platform/LoginItems.h"
#include "platform/NetworkPath.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationDatabase.h"
#include "platform/Pasteboard.h"
#include "platform/PlayerScripting.h"
#include "platform/Pointer.h"
#include "platform/PowerAssertions.h"
#include "platform/PowerSources.h"
#include "platform/Relauncher.h"
#include "platform/RunningApplications.h"
#include "platform/ScreenLock.h"
#include "platform/Screens.h"
#include "platform/Sounds.h"
#include "platform/StatusBar.h"
#include "platform/SystemLog.h"
#include "platform/Threads.h"
#include "platform/ThumbnailGenerator.h"
#include "platform/UrlEvents.h"
#include "platform/UserDefaults.h"
#include "platform/WallpaperStore.h"
#include "platform/WindowServer.h"
#include "platform/WindowSpaces.h"
#include "platform/Workspace.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {
std::atomic<Host*> g_current{nullptr};
}

Host::Host() = default;
Host::~Host() {
    Host* self = this;
    g_current.compare_exchange_strong(self, nullptr);
}

Host& Host::current() {
    Host* host = g_current.load();
    if (!host) {
        std::fprintf(stderr, "Brimvale: no host installed\n");
        std::abort();
    }
    return *host;
}

bool Host::isInstalled() { return g_current.load() != nullptr; }

void Host::install(Host* host) { g_current.store(host); }
