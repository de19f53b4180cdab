#pragma once

#include "platform/Host.h"
#include "platform/UserDefaults.h"
#include "platform/sim/SimAlerts.h"
#include "platform/sim/SimApplication.h"
#include "platform/sim/SimCameraHost.h"
#include "platform/sim/SimClock.h"
#include "platform/sim/SimFaceModels.h"
#include "platform/sim/SimRelauncher.h"
#include "platform/sim/SimStatusBar.h"
#include "platform/sim/SimUrlEvents.h"
#include "platform/sim/files/SimFileWorkspace.h"
#include "platform/sim/files/SimThumbnailGenerator.h"
#include "platform/sim/input/SimAccessibility.h"
#include "platform/sim/input/SimEventTaps.h"
#include "platform/sim/input/SimGlobalMouseMonitors.h"
#include "platform/sim/input/SimKeyEvents.h"
#include "platform/sim/input/SimPointer.h"
#include "platform/sim/machine/SimBluetoothReport.h"
#include "platform/sim/machine/SimPowerAssertions.h"
#include "platform/sim/machine/SimPowerSources.h"
#include "platform/sim/machine/SimSystemLog.h"
#include "platform/sim/machine/SimulatedNetworkPath.h"
#include "platform/sim/players/SimAppleEvents.h"
#include "platform/sim/players/SimAppleScript.h"
#include "platform/sim/players/SimPlayerScripting.h"
#include "platform/sim/screens/SimDisplayBrightness.h"
#include "platform/sim/screens/SimScreens.h"
#include "platform/sim/screens/SimWindowServer.h"
#include "platform/sim/screens/SimWindowSpaces.h"
#include "platform/sim/session/SimBiometrics.h"
#include "platform/sim/session/SimKeychain.h"
#include "platform/sim/session/SimLocalDirectory.h"
#include "platform/sim/session/SimLoginItems.h"
#include "platform/sim/session/SimScreenLock.h"
#include "platform/sim/sound/SimAudioHardware.h"
#include "platform/sim/sound/SimAudioTap.h"
#include "platform/sim/sound/SimSounds.h"
#include "platform/sim/stores/SimCalendarStore.h"
#include "platform/sim/stores/SimNotificationDatabase.h"
#include "platform/sim/workspace/SimApplicationBundle.h"
#include "platform/sim/workspace/SimPasteboard.h"
#include "platform/sim/workspace/SimRunningApplications.h"
#include "platform/sim/workspace/SimWallpaperStore.h"
#include "platform/sim/workspace/SimWorkspace.h"

#include <QString>

#include <type_traits>

// Every desktop service in its simulated form, scriptable by tests and by
// the scenario harness, for a host to keep or replace. `clock` is a virtual
// SimClock unless a real clock is handed in (the program runs on real time).
// Its accessors hand out the simulated forms, with their controls, of the
// services no host replaces; the others are reached through simulated<T>(),
// which finds them only while they are still simulated.
class ScriptedHost : public Host {
public:
    struct Options {
        std::unique_ptr<Clock> clock;   // default: a SimClock
        QString defaultsFile;           // default: in memory
        UserDefaults::Reporter report;  // where settings and keychain problems are reported
        QString keychainFolder;         // default: secrets in memory only
    };
    ScriptedHost();
    explicit ScriptedHost(Options options);
    ~ScriptedHost() override;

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
        match(m_audioTap.get());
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
        match(m_keyEvents.get());
        match(m_pasteboard.get());
        match(m_cameraHost.get());
        match(m_faceModels.get());
        match(m_biometrics.get());
        match(m_wallpaperStore.get());
        match(m_relauncher.get());
        match(m_applicationBundle.get());
        return found;
    }

    // The services no host replaces (the program's running list is a
    // simulated one that also sees other running copies).
    SimScreens& screens() const { return form<SimScreens>(); }
    // Replaced by the sound server only in a run without a scenario, where
    // nothing scripts it.
    SimAudioHardware& audioHardware() const { return form<SimAudioHardware>(); }
    SimAccessibility& accessibility() const { return form<SimAccessibility>(); }
    SimLoginItems& loginItems() const { return form<SimLoginItems>(); }
    SimPointer& pointer() const { return form<SimPointer>(); }
    SimWindowSpaces& windowSpaces() const { return form<SimWindowSpaces>(); }
    SimRunningApplications& runningApplications() const { return form<SimRunningApplications>(); }
    // Replaced by this desktop's calendars in the program's ordinary run.
    SimCalendarStore& calendarStore() const { return form<SimCalendarStore>(); }
    SimEventTaps& eventTaps() const { return form<SimEventTaps>(); }

    // The simulated form of a service that must still be simulated here (as
    // every service a scenario scripts is); asking for one that was replaced
    // is a programming error.
    template <class Sim>
    Sim& form() const {
        auto* found = simulated<Sim>();
        if (!found) noSimulatedForm();
        return *found;
    }

private:
    [[noreturn]] static void noSimulatedForm();
};
