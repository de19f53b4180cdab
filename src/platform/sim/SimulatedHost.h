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

#include <type_traits>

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

    // The simulated form Sim of the service it stands for, or nullptr when
    // that service is a real one (a host for the program replaces several);
    // for code that scripts whatever is simulated and skips the rest.
    template <class Sim>
    Sim* simulated() const {
        Sim* found = nullptr;
        // Through the pointers, not the accessors: while the host is being
        // built some services are not made yet.
        const auto match = [&found](auto* service) {
            if constexpr (std::is_base_of_v<std::remove_cvref_t<decltype(*service)>, Sim>)
                if (!found && service) found = dynamic_cast<Sim*>(service);
        };
        match(m_screenLock.get());
        match(m_screens.get());
        match(m_audioHardware.get());
        match(m_displayBrightness.get());
        match(m_application.get());
        match(m_runningApplications.get());
        match(m_urlEvents.get());
        match(m_accessibility.get());
        match(m_loginItems.get());
        match(m_appleEvents.get());
        match(m_alerts.get());
        match(m_statusBar.get());
        match(m_keychain.get());
        match(m_localDirectory.get());
        match(m_pointer.get());
        match(m_windowSpaces.get());
        match(m_systemLog.get());
        match(m_threads.get());
        match(m_networkPath.get());
        match(m_powerAssertions.get());
        match(m_workspace.get());
        match(m_sounds.get());
        match(m_calendarStore.get());
        match(m_playerScripting.get());
        match(m_appleScript.get());
        match(m_notificationDatabase.get());
        match(m_bluetoothReport.get());
        match(m_powerSources.get());
        match(m_mouseMonitors.get());
        match(m_windowServer.get());
        match(m_thumbnailGenerator.get());
        match(m_fileWorkspace.get());
        match(m_eventTaps.get());
        match(m_pasteboard.get());
        return found;
    }

    SimScreenLock& screenLock() const { return form<SimScreenLock>(); }
    SimScreens& screens() const { return form<SimScreens>(); }
    SimAudioHardware& audioHardware() const { return form<SimAudioHardware>(); }
    SimDisplayBrightness& displayBrightness() const { return form<SimDisplayBrightness>(); }
    SimAccessibility& accessibility() const { return form<SimAccessibility>(); }
    SimLoginItems& loginItems() const { return form<SimLoginItems>(); }
    SimAppleEvents& appleEvents() const { return form<SimAppleEvents>(); }
    SimPointer& pointer() const { return form<SimPointer>(); }
    SimWindowSpaces& windowSpaces() const { return form<SimWindowSpaces>(); }
    SimPowerAssertions& powerAssertions() const { return form<SimPowerAssertions>(); }
    SimApplication& application() const { return form<SimApplication>(); }
    SimRunningApplications& runningApplications() const { return form<SimRunningApplications>(); }
    SimUrlEvents& urlEvents() const { return form<SimUrlEvents>(); }
    SimAlerts& alerts() const { return form<SimAlerts>(); }
    SimStatusBar& statusBar() const { return form<SimStatusBar>(); }
    SimKeychain& keychain() const { return form<SimKeychain>(); }
    SimLocalDirectory& localDirectory() const { return form<SimLocalDirectory>(); }
    SimSystemLog& systemLog() const { return form<SimSystemLog>(); }
    SimWorkspace& workspace() const { return form<SimWorkspace>(); }
    SimSounds& sounds() const { return form<SimSounds>(); }
    SimCalendarStore& calendarStore() const { return form<SimCalendarStore>(); }
    SimPlayerScripting& playerScripting() const { return form<SimPlayerScripting>(); }
    SimAppleScript& appleScript() const { return form<SimAppleScript>(); }
    SimNotificationDatabase& notificationDatabase() const { return form<SimNotificationDatabase>(); }
    SimBluetoothReport& bluetoothReport() const { return form<SimBluetoothReport>(); }
    SimPowerSources& powerSources() const { return form<SimPowerSources>(); }
    SimGlobalMouseMonitors& mouseMonitors() const { return form<SimGlobalMouseMonitors>(); }
    SimWindowServer& windowServer() const { return form<SimWindowServer>(); }
    SimThumbnailGenerator& thumbnailGenerator() const { return form<SimThumbnailGenerator>(); }
    SimFileWorkspace& fileWorkspace() const { return form<SimFileWorkspace>(); }
    SimEventTaps& eventTaps() const { return form<SimEventTaps>(); }
    // Only while the simulated clipboard is in use (the program uses the real one).
    SimPasteboard& pasteboard() const { return form<SimPasteboard>(); }
    // Only while the simulated path is in use (the program watches the real one).
    SimulatedNetworkPath& networkPath() const { return form<SimulatedNetworkPath>(); }

private:
    // The simulated form of a service this host never replaces; asking for
    // one that was replaced is a programming error.
    template <class Sim>
    Sim& form() const {
        auto* found = simulated<Sim>();
        if (!found) noSimulatedForm();
        return *found;
    }
    [[noreturn]] static void noSimulatedForm();
};
