#pragma once

#include "media/sources/AutomationPermission.h"
#include "media/sources/BrowserSource.h"
#include "model/media/CoverFlip.h"
#include "model/media/Player.h"
#include "platform/screens/Screens.h"

#include <functional>

// The hooks through which the settings window and onboarding switch the
// application's controllers on and off, and their one way to any other
// subsystem's running parts: a pane or a page holds no front door. The
// application fills its table once at launch, each hook a call into a front
// door, and hands it to whoever switches; a table not filled does nothing
// and its answering hooks say the feature is off. Called on the main thread,
// except the two that ask through the desktop's dialogs (they say so).
struct SettingsActions {
    using Switch = std::function<void(bool on)>;
    using Action = std::function<void()>;

    Switch setKeys = [](bool) {};
    // Answers through `done` (possibly later) whether the calendar is now on.
    std::function<void(bool on, std::function<void(bool)> done)> setCalendar = [](bool,
                                                                                  std::function<void(bool)> done) {
        if (done) done(false);
    };
    // Answers whether the notifications widget is now on.
    std::function<bool(bool on)> setNotifications = [](bool) { return false; };
    Switch setClipboard = [](bool) {};
    Switch setWallpaper = [](bool) {};
    Switch setWallpaperOnDesktop = [](bool) {};
    Switch setBackdrop = [](bool) {};
    Switch setCharging = [](bool) {};
    Switch setIPhoneCamera = [](bool) {};
    std::function<void(const ScreenInfo& screen, bool on)> setScreen = [](const ScreenInfo&, bool) {};
    Action scanNow = [] {};
    Action setUpFace = [] {};
    Action deleteFace = [] {};
    Action setUnlockPassword = [] {};
    Action checkUnlockSetup = [] {};
    Action forgetUnlockPassword = [] {};
    Action showBattery = [] {};

    // What else the panes and pages ask of the other subsystems.
    // The lock screen's moving styles follow the real beat ("lockScreenRealBeat").
    Switch setRealBeat = [](bool) {};
    // How the island's cover changes with the song ("coverStyle").
    std::function<void(CoverStyle)> setCoverStyle = [](CoverStyle) {};
    Action logInToSpotify = [] {};
    Action logOutOfSpotify = [] {};
    // Puts the user's own desktop picture back (the reset of every setting).
    Action restoreWallpaper = [] {};
    // The camera permission: true when authorised, asking the user while
    // undecided. `done` may run on any thread.
    std::function<void(std::function<void(bool granted)> done)> askCameraAccess =
        [](const std::function<void(bool)>& done) {
            if (done) done(false);
        };
    // A player's Automation, asked with the user's prompt. Blocks while the
    // prompt is open: called off the main thread only.
    std::function<AutomationPermission::State(Player)> askAutomation = [](Player) {
        return AutomationPermission::State::notAsked();
    };
    // What the running browsers answer, asked with the desktop's dialogs
    // (BrowserSource::Consent). Blocks: called off the main thread only.
    std::function<BrowserSource::Consent()> askBrowsers = [] { return BrowserSource::Consent{}; };
};
