/*
 * Gives the whole program one place to reach its services, through a current host that is looked
 * up statically and accessors that hand out references. The base class only holds the services:
 * its pointers start null, and a derived host fills them with the real or simulated forms. Callers
 * get references, never ownership, so nothing obtained here may be kept beyond the host's life.
 * The order of the members matters, because they are destroyed from the last declared to the
 * first.
 */
#pragma once

#include <memory>

// Forward declarations keep the service headers out of every file that includes this one; a caller
// includes the header of each service it uses.
class Clock;
class UserDefaults;
class ScreenLock;
class Screens;
class AudioHardware;
class AudioTap;
class DisplayBrightness;
class Application;
class RunningApplications;
class UrlEvents;
class Accessibility;
class LoginItems;
class NotificationCenter;
class AppleEvents;
class Alerts;
class StatusBar;
class Keychain;
class LocalDirectory;
class Threads;
class NetworkPath;
class PowerAssertions;
class Pointer;
class WindowSpaces;
class LockScreenSpace;
class SystemLog;
class Workspace;
class Sounds;
class CalendarStore;
class DistributedNotifications;
class PlayerScripting;
class AppleScript;
class NotificationDatabase;
class BluetoothReport;
class PowerSources;
class GlobalMouseMonitors;
class WindowServer;
class ThumbnailGenerator;
class FileWorkspace;
class EventTaps;
class KeyEvents;
class Pasteboard;
class CameraHost;
class FaceModels;
class Biometrics;
class WallpaperStore;
class Relauncher;
class ApplicationBundle;

// The one process-wide provider of the OS services. The program installs a
// host at start; each test installs a simulated one. Services are owned here.
//
// Adding a service: one member and accessor here, and its construction in
// ScriptedHost (and in the program's host when it differs).
class Host {
public:
    // Defined in the .cpp file, like the destructor: both may have to destroy the members, which
    // can't be compiled while their types are incomplete.
    Host();
    // Virtual, so a derived host can be deleted through a Host pointer. The derived host's own
    // members go first, then the current pointer is cleared, then the services below are
    // destroyed. A service's destructor must therefore not use anything the derived class held.
    virtual ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The installed host. Calling it with none installed is a programming error.
    static Host& current();
    // Lets code that may run before a host is installed, or after it has gone, ask first instead
    // of aborting in current(). The answer holds only as long as nobody installs or destroys a
    // host in between.
    static bool isInstalled();
    // Makes `host` current (not owned); nullptr uninstalls.
    static void install(Host* host);

    // The accessors dereference without a check, so the derived host must have filled a member
    // before anyone asks for it. They are const but return a mutable service: a const Host
    // protects its pointers, not what they point to.
    Clock& clock() const { return *m_clock; }
    UserDefaults& defaults() const { return *m_defaults; }
    ScreenLock& screenLock() const { return *m_screenLock; }
    Screens& screens() const { return *m_screens; }
    AudioHardware& audioHardware() const { return *m_audioHardware; }
    AudioTap& audioTap() const { return *m_audioTap; }
    DisplayBrightness& displayBrightness() const { return *m_displayBrightness; }
    Application& application() const { return *m_application; }
    RunningApplications& runningApplications() const { return *m_runningApplications; }
    UrlEvents& urlEvents() const { return *m_urlEvents; }
    Accessibility& accessibility() const { return *m_accessibility; }
    LoginItems& loginItems() const { return *m_loginItems; }
    NotificationCenter& notificationCenter() const { return *m_notificationCenter; }
    AppleEvents& appleEvents() const { return *m_appleEvents; }
    Alerts& alerts() const { return *m_alerts; }
    StatusBar& statusBar() const { return *m_statusBar; }
    Keychain& keychain() const { return *m_keychain; }
    LocalDirectory& localDirectory() const { return *m_localDirectory; }
    Pointer& pointer() const { return *m_pointer; }
    // LockScreenSpace.cpp loads its window functions through this service at first use and keeps
    // them.
    WindowSpaces& windowSpaces() const { return *m_windowSpaces; }
    LockScreenSpace& lockScreenSpace() const { return *m_lockScreenSpace; }
    SystemLog& systemLog() const { return *m_systemLog; }
    Threads& threads() const { return *m_threads; }
    NetworkPath& networkPath() const { return *m_networkPath; }
    PowerAssertions& powerAssertions() const { return *m_powerAssertions; }
    Workspace& workspace() const { return *m_workspace; }
    Sounds& sounds() const { return *m_sounds; }
    CalendarStore& calendarStore() const { return *m_calendarStore; }
    // Post from any thread, but observe on the main thread only.
    DistributedNotifications& distributedNotifications() const { return *m_distributedNotifications; }
    PlayerScripting& playerScripting() const { return *m_playerScripting; }
    AppleScript& appleScript() const { return *m_appleScript; }
    NotificationDatabase& notificationDatabase() const { return *m_notificationDatabase; }
    BluetoothReport& bluetoothReport() const { return *m_bluetoothReport; }
    PowerSources& powerSources() const { return *m_powerSources; }
    GlobalMouseMonitors& mouseMonitors() const { return *m_mouseMonitors; }
    WindowServer& windowServer() const { return *m_windowServer; }
    ThumbnailGenerator& thumbnailGenerator() const { return *m_thumbnailGenerator; }
    FileWorkspace& fileWorkspace() const { return *m_fileWorkspace; }
    EventTaps& eventTaps() const { return *m_eventTaps; }
    KeyEvents& keyEvents() const { return *m_keyEvents; }
    Pasteboard& pasteboard() const { return *m_pasteboard; }
    CameraHost& cameraHost() const { return *m_cameraHost; }
    // The landmarker and the face-recognition model, made at their first use.
    FaceModels& faceModels() const { return *m_faceModels; }
    Biometrics& biometrics() const { return *m_biometrics; }
    WallpaperStore& wallpaperStore() const { return *m_wallpaperStore; }
    // Starts the program again once this process has ended.
    Relauncher& relauncher() const { return *m_relauncher; }
    // The application's bundle and the Applications folder.
    ApplicationBundle& applicationBundle() const { return *m_applicationBundle; }

protected:
    // Declared first and so destroyed last: services that keep a reference to the clock, as
    // DistributedNotifications does, can still use it while they are being destroyed.
    std::unique_ptr<Clock> m_clock;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<ScreenLock> m_screenLock;
    std::unique_ptr<Screens> m_screens;
    std::unique_ptr<AudioHardware> m_audioHardware;
    std::unique_ptr<AudioTap> m_audioTap;
    std::unique_ptr<DisplayBrightness> m_displayBrightness;
    std::unique_ptr<Application> m_application;
    std::unique_ptr<RunningApplications> m_runningApplications;
    std::unique_ptr<UrlEvents> m_urlEvents;
    std::unique_ptr<Accessibility> m_accessibility;
    // A QObject owned by this pointer. It should get no QObject parent, as a parent destroyed
    // earlier would delete it too.
    std::unique_ptr<LoginItems> m_loginItems;
    std::unique_ptr<NotificationCenter> m_notificationCenter;
    std::unique_ptr<AppleEvents> m_appleEvents;
    std::unique_ptr<NetworkPath> m_networkPath;
    std::unique_ptr<PowerAssertions> m_powerAssertions;
    std::unique_ptr<Alerts> m_alerts;
    std::unique_ptr<StatusBar> m_statusBar;
    std::unique_ptr<Keychain> m_keychain;
    std::unique_ptr<LocalDirectory> m_localDirectory;
    std::unique_ptr<Pointer> m_pointer;
    std::unique_ptr<WindowSpaces> m_windowSpaces;
    // Over m_windowSpaces, which it outlives by no moment.
    std::unique_ptr<LockScreenSpace> m_lockScreenSpace;
    std::unique_ptr<SystemLog> m_systemLog;
    std::unique_ptr<Workspace> m_workspace;
    std::unique_ptr<Sounds> m_sounds;
    std::unique_ptr<CalendarStore> m_calendarStore;
    // Holds a reference to the clock, so m_clock must be filled before this is constructed.
    std::unique_ptr<DistributedNotifications> m_distributedNotifications;
    std::unique_ptr<PlayerScripting> m_playerScripting;
    std::unique_ptr<AppleScript> m_appleScript;
    std::unique_ptr<NotificationDatabase> m_notificationDatabase;
    std::unique_ptr<BluetoothReport> m_bluetoothReport;
    std::unique_ptr<PowerSources> m_powerSources;
    std::unique_ptr<GlobalMouseMonitors> m_mouseMonitors;
    std::unique_ptr<WindowServer> m_windowServer;
    std::unique_ptr<ThumbnailGenerator> m_thumbnailGenerator;
    std::unique_ptr<FileWorkspace> m_fileWorkspace;
    std::unique_ptr<EventTaps> m_eventTaps;
    std::unique_ptr<KeyEvents> m_keyEvents;
    std::unique_ptr<Pasteboard> m_pasteboard;
    std::unique_ptr<CameraHost> m_cameraHost;
    // Owns only the maker of the models. The landmarker and the recognition model are shared
    // pointers held by their callers, so they may outlive a scan or be released without touching
    // this member.
    std::unique_ptr<FaceModels> m_faceModels;
    std::unique_ptr<Biometrics> m_biometrics;
    std::unique_ptr<WallpaperStore> m_wallpaperStore;
    std::unique_ptr<Relauncher> m_relauncher;
    // Add new services here or higher. One declared after m_threads would be destroyed before it,
    // while its threads might still be calling in.
    std::unique_ptr<ApplicationBundle> m_applicationBundle;
    // Declared after the services its threads call into, so that it goes
    // first and joins or releases them while those services still exist.
    std::unique_ptr<Threads> m_threads;
};
