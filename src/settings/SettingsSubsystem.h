#pragma once

#include "settings/SettingsWindow.h"
#include "settings/onboarding/Onboarding.h"
#include "settings/preview/LockStyleThumb.h"

#include <memory>

class Accessibility;
class Alerts;
class Application;
class AudioHardware;
class CalendarStore;
class CameraHost;
class CardPainters;
class Clock;
class IslandModel;
class Keychain;
class LocalDirectory;
class LockScreenSubsystem;
class LaunchLog;
class LoginItems;
class MediaSubsystem;
class NotificationCenter;
class NotificationDatabase;
class Pasteboard;
class Pointer;
class Relauncher;
class RunningApplications;
class Screens;
class Sounds;
class SystemLog;
class UserDefaults;
class WindowServer;
class Workspace;
struct SettingsActions;

// The settings' front door: it makes and keeps the settings window, once it
// is first shown, and the first-run window, handing each pane and page the
// desktop services it uses. The windows change the rest of the program only
// through the hook table; what they show of it they read (Reads). Main
// thread only.
class SettingsSubsystem {
public:
    // The desktop services the two windows use; each must outlive the door.
    struct Services {
        Application& application;
        WindowServer& windowServer;
        Clock& clock;
        UserDefaults& defaults;
        NotificationCenter& notifications;
        Keychain& keychain;
        const LocalDirectory& directory;
        const CalendarStore& calendar;
        LoginItems& loginItems;
        const CameraHost& camera;
        Accessibility& accessibility;
        Sounds& sounds;
        Workspace& workspace;
        const NotificationDatabase& notificationDatabase;
        const AudioHardware& audioHardware;
        Pasteboard& pasteboard;
        const Screens& screens;
        const Pointer& pointer;
        SystemLog& systemLog;
        Alerts& alerts;
        Relauncher& relauncher;
        RunningApplications& running;
    };

    // What the windows read of the rest of the program, to show it; each
    // must outlive the door. They change none of it but the live model's
    // lyrics switch, a field of the model itself: everything else goes
    // through the hooks.
    struct Reads {
        IslandModel& model;
        // The island's card painters, which the previews draw with.
        const CardPainters& cards;
        // The island's cover change, the Spotify account and the players'
        // Automation, read without a prompt.
        const MediaSubsystem& media;
        // The cover wallpaper's state.
        const LockScreenSubsystem& lockScreen;
        // The lock-screen previews' cover views.
        LockStyleThumb::Covers covers;
    };

    // `actions` is filled during launch: every hook is inert until then.
    SettingsSubsystem(const SettingsActions& actions, const Services& services, Reads reads);
    ~SettingsSubsystem();
    SettingsSubsystem(const SettingsSubsystem&) = delete;
    SettingsSubsystem& operator=(const SettingsSubsystem&) = delete;

    // Shows the settings window, making it the first time.
    void showSettings();
    // Shows the first-run window, making it the first time.
    void showOnboarding();
    // Its launch steps, each logged when it ran: the first-run window until
    // it has been finished once, and the login item, tried once per settings
    // domain (a refusal is dropped, and it is never asked again).
    void showOnboardingIfNotDone(LaunchLog& log);
    void registerLoginItemOnce(LaunchLog& log);
    // The settings window; none before it is first shown.
    SettingsWindow* window() const { return m_window.get(); }
    // The first-run window; none before it is first shown.
    Onboarding* onboarding() const { return m_onboarding.get(); }
    const Reads& reads() const { return m_reads; }

private:
    SettingsState::Services stateServices() const;
    SettingsWindow::Services windowServices() const;
    Onboarding::Services onboardingServices() const;

    const SettingsActions& m_actions;
    Services m_services;
    Reads m_reads;
    std::unique_ptr<SettingsWindow> m_window;
    std::unique_ptr<Onboarding> m_onboarding;
};
