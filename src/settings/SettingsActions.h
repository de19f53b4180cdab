#pragma once

#include "platform/Screens.h"

#include <functional>

// The hooks through which the settings window and onboarding switch the
// application's controllers on and off. The application fills its table once
// at launch and hands it to whoever switches; a table not filled does nothing
// and its two answering hooks say the feature is off. Called on the main
// thread.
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
};
