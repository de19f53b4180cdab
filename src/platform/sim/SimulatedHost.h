#pragma once

#include "platform/sim/ScriptedHost.h"

// The stand-in for the desktop that tests run on: every service stays
// simulated, so each accessor hands out its simulated form, with its
// controls; what production code sees through Host are the services alone.
class SimulatedHost : public ScriptedHost {
public:
    using ScriptedHost::ScriptedHost;

    SimScreenLock& screenLock() const { return form<SimScreenLock>(); }
    SimAppleEvents& appleEvents() const { return form<SimAppleEvents>(); }
    SimPowerAssertions& powerAssertions() const { return form<SimPowerAssertions>(); }
    SimApplication& application() const { return form<SimApplication>(); }
    SimUrlEvents& urlEvents() const { return form<SimUrlEvents>(); }
    SimAlerts& alerts() const { return form<SimAlerts>(); }
    SimStatusBar& statusBar() const { return form<SimStatusBar>(); }
    SimKeychain& keychain() const { return form<SimKeychain>(); }
    SimLocalDirectory& localDirectory() const { return form<SimLocalDirectory>(); }
    SimSystemLog& systemLog() const { return form<SimSystemLog>(); }
    SimWorkspace& workspace() const { return form<SimWorkspace>(); }
    SimSounds& sounds() const { return form<SimSounds>(); }
    SimPlayerScripting& playerScripting() const { return form<SimPlayerScripting>(); }
    SimAppleScript& appleScript() const { return form<SimAppleScript>(); }
    SimNotificationDatabase& notificationDatabase() const { return form<SimNotificationDatabase>(); }
    SimBluetoothReport& bluetoothReport() const { return form<SimBluetoothReport>(); }
    SimPowerSources& powerSources() const { return form<SimPowerSources>(); }
    SimWindowServer& windowServer() const { return form<SimWindowServer>(); }
    SimThumbnailGenerator& thumbnailGenerator() const { return form<SimThumbnailGenerator>(); }
    SimFileWorkspace& fileWorkspace() const { return form<SimFileWorkspace>(); }
    SimDisplayBrightness& displayBrightness() const { return form<SimDisplayBrightness>(); }
    SimGlobalMouseMonitors& mouseMonitors() const { return form<SimGlobalMouseMonitors>(); }
    SimKeyEvents& keyEvents() const { return form<SimKeyEvents>(); }
    SimBiometrics& biometrics() const { return form<SimBiometrics>(); }
    SimFaceModels& faceModels() const { return form<SimFaceModels>(); }
    SimWallpaperStore& wallpaperStore() const { return form<SimWallpaperStore>(); }
    // Only while the simulated clipboard is in use (the program uses the real one).
    SimPasteboard& pasteboard() const { return form<SimPasteboard>(); }
    // Only while the simulated path is in use (the program watches the real one).
    SimulatedNetworkPath& networkPath() const { return form<SimulatedNetworkPath>(); }
};
