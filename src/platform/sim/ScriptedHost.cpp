/*
 * Builds a complete set of desktop services in one constructor and wires them to each other. Order
 * matters: the clock comes first, then the threads that suit it, then the services that are handed
 * references to either. Links that must survive a service being replaced are callbacks that look
 * the service up when they run, while links made by reference stay with the object that existed
 * during construction. Asking for a simulated form that is no longer in place ends the process.
 */
#include "platform/sim/ScriptedHost.h"

#include "platform/Alerts.h"
#include "platform/Application.h"
#include "platform/DistributedNotifications.h"
#include "platform/NotificationCenter.h"
#include "platform/StatusBar.h"
#include "platform/UrlEvents.h"
#include "platform/desktop/RealThreads.h"
#include "platform/input/Accessibility.h"
#include "platform/input/KeyEvents.h"
#include "platform/input/Pointer.h"
#include "platform/machine/PowerAssertions.h"
#include "platform/machine/SystemLog.h"
#include "platform/players/AppleEvents.h"
#include "platform/screens/DisplayBrightness.h"
#include "platform/screens/LockScreenSpace.h"
#include "platform/screens/Screens.h"
#include "platform/screens/WindowSpaces.h"
#include "platform/session/Keychain.h"
#include "platform/session/LocalDirectory.h"
#include "platform/session/LoginItems.h"
#include "platform/session/ScreenLock.h"
#include "platform/sim/SimThreads.h"
#include "platform/sim/machine/SimulatedNetworkPath.h"
#include "platform/sound/AudioHardware.h"
#include "platform/workspace/RunningApplications.h"

#include <QDir>

#include <cstdio>
#include <cstdlib>

// With default options time is virtual, and settings and secrets stay in memory.
ScriptedHost::ScriptedHost() : ScriptedHost(Options{}) {}

ScriptedHost::ScriptedHost(Options options) {
    // Made before everything else because the threads, camera, biometrics, calendar and others
    // below are given this very object. Only the clock is moved out of the options; the remaining
    // fields are still read further down.
    m_clock = options.clock ? std::move(options.clock) : std::make_unique<SimClock>();
    // The reporter is passed without a move, since a file keychain below may need it as well.
    m_defaults = std::make_unique<UserDefaults>(options.defaultsFile, options.report);
    m_screenLock = std::make_unique<SimScreenLock>();
    m_screens = std::make_unique<SimScreens>();
    m_audioHardware = std::make_unique<SimAudioHardware>();
    m_audioTap = std::make_unique<SimAudioTap>();
    m_displayBrightness = std::make_unique<SimDisplayBrightness>();
    m_application = std::make_unique<SimApplication>();
    m_runningApplications = std::make_unique<SimRunningApplications>();
    m_urlEvents = std::make_unique<SimUrlEvents>();
    m_accessibility = std::make_unique<SimAccessibility>();
    m_loginItems = std::make_unique<SimLoginItems>();
    m_relauncher = std::make_unique<SimRelauncher>();
    m_applicationBundle = std::make_unique<SimApplicationBundle>();
    m_notificationCenter = std::make_unique<NotificationCenter>();
    m_pointer = std::make_unique<SimPointer>();
    m_windowSpaces = std::make_unique<SimWindowSpaces>();
    // Bound by reference to the window spaces made just above, so that line has to come first.
    m_lockScreenSpace = std::make_unique<LockScreenSpace>(*m_windowSpaces);
    m_systemLog = std::make_unique<SimSystemLog>();
    // The threads follow the kind of clock. SimThreads runs on a SimClock, so virtual time drives
    // the background work too; any other clock gets RealThreads. This must be settled before the
    // Apple events below, which take a reference to the threads.
    if (auto* sim = dynamic_cast<SimClock*>(m_clock.get()))
        m_threads = std::make_unique<SimThreads>(*sim);
    else
        m_threads = std::make_unique<RealThreads>();
    m_appleEvents = std::make_unique<SimAppleEvents>(*m_threads);
    m_networkPath = std::make_unique<SimulatedNetworkPath>();
    m_powerAssertions = std::make_unique<SimPowerAssertions>();
    m_alerts = std::make_unique<SimAlerts>();
    m_statusBar = std::make_unique<SimStatusBar>();
    // The folder alone decides where secrets live. Even with a folder the service is still a
    // SimKeychain, now wrapped around a FileKeychain, so simulated<SimKeychain>() finds it in both
    // cases.
    if (options.keychainFolder.isEmpty())
        m_keychain = std::make_unique<SimKeychain>();
    else
        m_keychain =
            std::make_unique<SimKeychain>(std::make_unique<FileKeychain>(options.keychainFolder, options.report));
    m_localDirectory = std::make_unique<SimLocalDirectory>();
    // Kept in the home folder, as the desktop keeps its pictures across runs.
    m_workspace =
        std::make_unique<SimWorkspace>(QDir::homePath() + QStringLiteral("/.simulated-desktop/pictures.json"));
    // An opened application that starts joins the running list after its
    // delay, in whichever list is in place then.
    form<SimWorkspace>().setStarter([this](const QString& bundleID, double after) {
        // The identifier is captured by value because the callback runs after this call has
        // returned. With a delay of 2, the list is looked up 2 later, not now; if it is no longer
        // a simulated one by then, nothing is launched.
        m_clock->after(after, [this, bundleID] {
            if (auto* running = simulated<SimRunningApplications>()) running->launch(bundleID);
        });
    });
    // The desktop's own store of its pictures, where the target desktop keeps
    // it; its agent puts them on whichever workspace is simulated then.
    m_wallpaperStore = std::make_unique<SimWallpaperStore>(
        QDir::homePath() + QStringLiteral("/Library/Application Support/com.apple.wallpaper/Store/Index.plist"),
        [this] { return simulated<SimWorkspace>(); });
    // The wallpaper store above asks for the workspace through its callback each time, and gets
    // nullptr once a real workspace has taken over.
    m_sounds = std::make_unique<SimSounds>();
    m_eventTaps = std::make_unique<SimEventTaps>();
    // The simulated login window checks against whichever directory and lock
    // are in place when a password is submitted.
    m_keyEvents =
        std::make_unique<SimKeyEvents>(SimKeyEvents::Services{[this](const Secret& typed) {
                                                                  // Looked up for each submitted password, so a
                                                                  // directory put in place after construction is the
                                                                  // one that answers.
                                                                  const auto* directory =
                                                                      simulated<SimLocalDirectory>();
                                                                  // Without a simulated directory every password is
                                                                  // refused.
                                                                  return directory && directory->isPassword(typed);
                                                              },
                                                              [this] {
                                                                  // The login window lets the session in a moment after
                                                                  // the Return.
                                                                  m_clock->onMain([this] {
                                                                      // Runs in a later turn on the main thread, so the
                                                                      // lock is looked up again there; a lock that isn't
                                                                      // simulated is left alone.
                                                                      if (auto* lock = simulated<SimScreenLock>())
                                                                          lock->setLocked(false);
                                                                  });
                                                              }});
    // Needs both the accessibility service and the key events to exist already: form() aborts when
    // it finds no simulated accessibility. The source itself is asked later, and reports an error
    // with no element when the key events are no longer simulated.
    form<SimAccessibility>().setFocusSource([this] {
        const auto* keys = simulated<SimKeyEvents>();
        return keys ? keys->focusedElement() : Accessibility::Focus{std::nullopt, Accessibility::kErrorCannotComplete};
    });
    m_pasteboard = std::make_unique<SimPasteboard>();
    m_cameraHost = std::make_unique<SimCameraHost>(*m_clock);
    m_faceModels = std::make_unique<SimFaceModels>();
    m_biometrics = std::make_unique<SimBiometrics>(*m_clock);
    m_calendarStore = std::make_unique<SimCalendarStore>(*m_clock);
    m_notificationDatabase = std::make_unique<SimNotificationDatabase>(QDir::homePath());
    // Made before the player scripting, whose services hold a reference to it.
    m_distributedNotifications = std::make_unique<DistributedNotifications>(*m_clock);
    // Asks whichever running-applications service is in place when the question comes.
    m_playerScripting = std::make_unique<SimPlayerScripting>(
        SimPlayer::Services{*m_clock, *m_threads, form<SimAppleEvents>(), *m_distributedNotifications},
        [this](const QString& bundleID) { return m_runningApplications->isRunning(bundleID); });
    // Shares the clock, threads and Apple events with the player scripting, so scripts and players
    // act on the same simulated state. The running check goes through the member at each call, so
    // a replaced list is the one consulted.
    m_appleScript = std::make_unique<SimAppleScript>(SimAppleScript::Services{
        *m_clock, *m_threads, form<SimAppleEvents>(),
        [this](const QString& bundleID) { return m_runningApplications->isRunning(bundleID); }});
    m_bluetoothReport = std::make_unique<SimBluetoothReport>(*m_clock);
    m_powerSources = std::make_unique<SimPowerSources>();
    m_mouseMonitors = std::make_unique<SimGlobalMouseMonitors>();
    m_windowServer = std::make_unique<SimWindowServer>();
    m_thumbnailGenerator = std::make_unique<SimThumbnailGenerator>();
    m_fileWorkspace = std::make_unique<SimFileWorkspace>();
}

ScriptedHost::~ScriptedHost() = default;

SimClock& ScriptedHost::simClock() const {
    // The clock's actual type is tested rather than remembered from the options, so a SimClock
    // handed in by the caller is accepted as well.
    auto* sim = dynamic_cast<SimClock*>(m_clock.get());
    if (!sim) {
        // A reference can't express "none", so a caller that asks for virtual time on a real clock
        // stops here instead of going on with an invalid object.
        std::fprintf(stderr, "Brimvale: this host runs on real time\n");
        std::abort();
    }
    return *sim;
}

// The end of form() when its lookup gives nullptr. It never returns, which is what lets form()
// dereference the result right after the check.
void ScriptedHost::noSimulatedForm() {
    std::fprintf(stderr, "Brimvale: this host's service is not simulated\n");
    std::abort();
}
