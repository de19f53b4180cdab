#pragma once

#include "platform/Host.h"
#include "platform/sim/SimAccessibility.h"
#include "platform/sim/SimAlerts.h"
#include "platform/sim/SimApplication.h"
#include "platform/sim/SimAppleEvents.h"
#include "platform/sim/SimAppleScript.h"
#include "platform/sim/SimAudioHardware.h"
#include "platform/sim/SimCalendarStore.h"
#include "platform/sim/SimClock.h"
#include "platform/sim/SimDisplayBrightness.h"
#include "platform/sim/SimEventTaps.h"
#include "platform/sim/SimKeychain.h"
#include "platform/sim/SimLocalDirectory.h"
#include "platform/sim/SimLoginItems.h"
#include "platform/sim/SimNotificationDatabase.h"
#include "platform/sim/SimPasteboard.h"
#include "platform/sim/SimPlayerScripting.h"
#include "platform/sim/SimPointer.h"
#include "platform/sim/SimPowerAssertions.h"
#include "platform/sim/SimRunningApplications.h"
#include "platform/sim/SimScreenLock.h"
#include "platform/sim/SimScreens.h"
#include "platform/sim/SimStatusBar.h"
#include "platform/sim/SimSystemLog.h"
#include "platform/sim/SimUrlEvents.h"
#include "platform/sim/SimWindowSpaces.h"
#include "platform/sim/SimWorkspace.h"
#include "platform/sim/SimSounds.h"
#include "platform/sim/SimulatedNetworkPath.h"
#include "platform/sim/SimBluetoothReport.h"
#include "platform/sim/SimPowerSources.h"
#include "platform/sim/SimFileWorkspace.h"
#include "platform/sim/SimGlobalMouseMonitors.h"
#include "platform/sim/SimThumbnailGenerator.h"
#include "platform/sim/SimWindowServer.h"
#include "platform/UserDefaults.h"

#include <QString>

// The stand-in for the desktop's services: every service is scriptable by
// tests and by the scenario harness. `clock` is a virtual SimClock unless a
// real clock is handed in (the program runs on real time). Its accessors
// hand out the simulated forms, with their controls; what production code
// sees through Host are the services alone.
class SimulatedHost : public Host {
public:
    struct Options {
        std::unique_ptr<Clock> clock;   // default: a SimClock
        QString defaultsFile;           // default: in memory
        UserDefaults::Reporter report;  // where settings and keychain problems are reported
        QString keychainFolder;         // default: secrets in memory only
    };
    SimulatedHost();
    explicit SimulatedHost(Options options);
    ~SimulatedHost() override;

    // The virtual clock; only valid when no real clock was handed in.
    SimClock& simClock() const;

    SimScreenLock& screenLock() const { return sim<SimScreenLock>(Host::screenLock()); }
    SimScreens& screens() const { return sim<SimScreens>(Host::screens()); }
    SimAudioHardware& audioHardware() const { return sim<SimAudioHardware>(Host::audioHardware()); }
    SimDisplayBrightness& displayBrightness() const { return sim<SimDisplayBrightness>(Host::displayBrightness()); }
    SimAccessibility& accessibility() const { return sim<SimAccessibility>(Host::accessibility()); }
    SimLoginItems& loginItems() const { return sim<SimLoginItems>(Host::loginItems()); }
    SimAppleEvents& appleEvents() const { return sim<SimAppleEvents>(Host::appleEvents()); }
    SimPointer& pointer() const { return sim<SimPointer>(Host::pointer()); }
    SimWindowSpaces& windowSpaces() const { return sim<SimWindowSpaces>(Host::windowSpaces()); }
    SimPowerAssertions& powerAssertions() const { return sim<SimPowerAssertions>(Host::powerAssertions()); }
    SimApplication& application() const { return sim<SimApplication>(Host::application()); }
    SimRunningApplications& runningApplications() const {
        return sim<SimRunningApplications>(Host::runningApplications());
    }
    SimUrlEvents& urlEvents() const { return sim<SimUrlEvents>(Host::urlEvents()); }
    SimAlerts& alerts() const { return sim<SimAlerts>(Host::alerts()); }
    SimStatusBar& statusBar() const { return sim<SimStatusBar>(Host::statusBar()); }
    SimKeychain& keychain() const { return sim<SimKeychain>(Host::keychain()); }
    SimLocalDirectory& localDirectory() const { return sim<SimLocalDirectory>(Host::localDirectory()); }
    SimSystemLog& systemLog() const { return sim<SimSystemLog>(Host::systemLog()); }
    SimWorkspace& workspace() const { return sim<SimWorkspace>(Host::workspace()); }
    SimSounds& sounds() const { return sim<SimSounds>(Host::sounds()); }
    SimCalendarStore& calendarStore() const { return sim<SimCalendarStore>(Host::calendarStore()); }
    SimPlayerScripting& playerScripting() const { return sim<SimPlayerScripting>(Host::playerScripting()); }
    SimAppleScript& appleScript() const { return sim<SimAppleScript>(Host::appleScript()); }
    SimNotificationDatabase& notificationDatabase() const {
        return sim<SimNotificationDatabase>(Host::notificationDatabase());
    }
    SimBluetoothReport& bluetoothReport() const { return sim<SimBluetoothReport>(Host::bluetoothReport()); }
    SimPowerSources& powerSources() const { return sim<SimPowerSources>(Host::powerSources()); }
    SimGlobalMouseMonitors& mouseMonitors() const { return sim<SimGlobalMouseMonitors>(Host::mouseMonitors()); }
    SimWindowServer& windowServer() const { return sim<SimWindowServer>(Host::windowServer()); }
    SimThumbnailGenerator& thumbnailGenerator() const { return sim<SimThumbnailGenerator>(Host::thumbnailGenerator()); }
    SimFileWorkspace& fileWorkspace() const { return sim<SimFileWorkspace>(Host::fileWorkspace()); }
    SimEventTaps& eventTaps() const { return sim<SimEventTaps>(Host::eventTaps()); }
    // Only while the simulated clipboard is in use (the program uses the real one).
    SimPasteboard& pasteboard() const { return sim<SimPasteboard>(Host::pasteboard()); }
    // Only while the simulated path is in use (the program watches the real one).
    SimulatedNetworkPath& networkPath() const { return sim<SimulatedNetworkPath>(Host::networkPath()); }

private:
    // The simulated form of a service; a service replaced by a real one
    // has none, and asking for it is a programming error.
    template <class Sim, class Service>
    static Sim& sim(Service& service) {
        auto* form = dynamic_cast<Sim*>(&service);
        if (!form) noSimulatedForm();
        return *form;
    }
    [[noreturn]] static void noSimulatedForm();
};
