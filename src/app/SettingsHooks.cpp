#include "app/SettingsHooks.h"

#include <QCoreApplication>
#include <QThread>

#include "app/AppDelegate.h"
#include "base/SettingsKeys.h"
#include "calendar/CalendarSubsystem.h"
#include "face/FaceSubsystem.h"
#include "island/IslandScreens.h"
#include "lockscreen/LockScreenSubsystem.h"
#include "lockscreen/wallpaper/ArtworkWallpaper.h"
#include "platform/Clock.h"
#include "platform/Screens.h"
#include "platform/UserDefaults.h"
#include "widgets/WidgetsSubsystem.h"

SettingsHooks::SettingsHooks(AppDelegate& delegate, UserDefaults& defaults, Clock& clock, Screens& screens)
    : m_delegate(&delegate), m_defaults(defaults), m_clock(clock), m_screens(screens) {}

SettingsActions SettingsHooks::actions() const {
    const QPointer<AppDelegate> weak = m_delegate;
    UserDefaults* const defaults = &m_defaults;
    Clock* const clock = &m_clock;
    Screens* const screens = &m_screens;
    SettingsActions hooks;

    hooks.setKeys = [weak, defaults](bool on) {
        if (weak)
            weak->widgets().setKeys(on);
        else
            Settings::mediaKeyHUD.write(*defaults, on);
    };

    hooks.setCalendar = [weak, defaults, clock](bool on, std::function<void(bool)> done) {
        auto answer = [done](bool granted) {
            if (done) done(granted);
        };
        auto run = [weak, defaults, on, answer] {
            if (weak)
                weak->calendar().setEnabled(on, answer);
            else {
                if (!on) Settings::showCalendar.write(*defaults, false);
                answer(false);
            }
        };
        auto* app = QCoreApplication::instance();
        if (app && QThread::currentThread() != app->thread())
            clock->onMain(run);
        else
            run();
    };

    hooks.setNotifications = [weak](bool on) { return weak && weak->widgets().setNotifications(on); };

    hooks.setClipboard = [weak, defaults](bool on) {
        if (weak)
            weak->widgets().setClipboard(on);
        else
            Settings::clipboardHistory.write(*defaults, on);
    };

    // Once the delegate, and with it the wallpaper, is gone only the settings are written.
    hooks.setWallpaper = [weak, clock, defaults](bool on) {
        const auto live = weak ? weak->lockScreen().wallpaper() : nullptr;
        if (!live) {
            Settings::artworkWallpaper.write(*defaults, on);
            return;
        }
        live->setEnabled(on);
        if (!on) return;
        const auto track = weak->model().nowPlaying();
        if (track && weak->model().isLocked())
            clock->onMain([wallpaper = std::weak_ptr(live), track = *track] {
                if (const auto live = wallpaper.lock()) live->apply(track, true);
            });
    };

    hooks.setWallpaperOnDesktop = [weak, clock, defaults](bool on) {
        const auto live = weak ? weak->lockScreen().wallpaper() : nullptr;
        if (!live) {
            Settings::artworkWallpaperDesktop.write(*defaults, on);
            return;
        }
        live->setOnDesktop(on);
        if (!on) return;
        const auto track = weak->model().nowPlaying();
        if (!track) return;
        // The lock state is the one when the task runs.
        clock->onMain([weak, wallpaper = std::weak_ptr(live), track = *track] {
            const auto live = wallpaper.lock();
            if (weak && live) live->apply(track, weak->model().isLocked());
        });
    };

    hooks.setBackdrop = [defaults](bool on) { Settings::lockScreenBackdrop.write(*defaults, on); };

    hooks.setCharging = [weak, defaults](bool on) {
        if (weak)
            weak->widgets().setCharging(on);
        else
            Settings::chargingIndicator.write(*defaults, on);
    };

    hooks.setIPhoneCamera = [weak, defaults](bool on) {
        Settings::useIPhoneCamera.write(*defaults, on);
        if (weak) weak->placeIslands();
    };

    hooks.setScreen = [weak, defaults, screens](const ScreenInfo& screen, bool on) {
        IslandScreens::set(screen, on, screens->all(), *defaults);
        if (weak) weak->placeIslands();
    };

    const auto send = [weak](void (AppDelegate::*action)()) -> SettingsActions::Action {
        return [weak, action] {
            if (weak) (weak.data()->*action)();
        };
    };
    const auto face = [weak](void (FaceSubsystem::*action)()) -> SettingsActions::Action {
        return [weak, action] {
            if (weak) (weak->face().*action)();
        };
    };
    hooks.scanNow = send(&AppDelegate::scan);
    hooks.setUpFace = send(&AppDelegate::setUp);
    hooks.deleteFace = face(&FaceSubsystem::deleteFace);
    hooks.setUnlockPassword = face(&FaceSubsystem::setUnlockPassword);
    hooks.checkUnlockSetup = face(&FaceSubsystem::checkUnlockSetup);
    hooks.forgetUnlockPassword = face(&FaceSubsystem::forgetUnlockPassword);
    hooks.showBattery = send(&AppDelegate::showBattery);
    return hooks;
}
