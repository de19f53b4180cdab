#pragma once

#include "platform/Host.h"
#include "platform/SimAccessibility.h"
#include "platform/SimAlerts.h"
#include "platform/SimApplication.h"
#include "platform/SimAppleEvents.h"
#include "platform/SimAppleScript.h"
#include "platform/SimAudioHardware.h"
#include "platform/SimCalendarStore.h"
#include "platform/SimClock.h"
#include "platform/SimDisplayBrightness.h"
#include "platform/SimEventTaps.h"
#include "platform/SimKeychain.h"
#include "platform/SimLocalDirectory.h"
#include "platform/SimLoginItems.h"
#include "platform/SimNotificationDatabase.h"
#include "platform/SimPasteboard.h"
#include "platform/SimPlayerScripting.h"
#include "platform/SimPointer.h"
#include "platform/SimPowerAssertions.h"
#include "platform/SimRunningApplications.h"
#include "platform/SimScreenLock.h"
#include "platform/SimScreens.h"
#include "platform/SimStatusBar.h"
#include "platform/SimSystemLog.h"
#include "platform/SimUrlEvents.h"
#include "platform/SimWindowSpaces.h"
#include "platform/SimWorkspace.h"
#include "platform/SimSounds.h"
#include "platform/SimulatedNetworkPath.h"
#include "platform/SimBluetoothReport.h"
#include "platform/SimPowerSources.h"
#include "platform/SimFileWorkspace.h"
#include "platform/SimGlobalMouseMonitors.h"
#include "platform/SimThumbnailGenerator.h"
#include "platform/SimWindowServer.h"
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
