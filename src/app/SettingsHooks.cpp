#include "app/SettingsHooks.h"

#include <QCoreApplication>
#include <QThread>

#include "app/AppDelegate.h"
#include "base/SettingsKeys.h"
#include "calendar/CalendarController.h"
#include "island/IslandScreens.h"
#include "lockscreen/ArtworkWallpaper.h"
#include "platform/Clock.h"
#include "platform/Screens.h"
#include "platform/UserDefaults.h"
#include "widgets/ClipboardController.h"
#include "widgets/MediaKeyTap.h"
#include "widgets/NotificationController.h"
#include "widgets/PowerController.h"

SettingsHooks::SettingsHooks(AppDelegate& delegate, UserDefaults& defaults, Clock& clock, Screens& screens)
    : m_delegate(&delegate), m_defaults(defaults), m_clock(clock), m_screens(screens) {}

SettingsActions SettingsHooks::actions() const {
    const QPointer<AppDelegate> weak = m_delegate;
    UserDefaults* const defaults = &m_defaults;
    Clock* const clock = &m_clock;
    Screens* const screens = &m_screens;
    SettingsActions hooks;

    hooks.setKeys = [weak, defaults](bool on) {
        Settings::mediaKeyHUD.write(*defaults, on);
        if (!weak || !weak->keys()) return;
        if (on)
            weak->keys()->start();
        else
            weak->keys()->stop();
    };

    hooks.setCalendar = [weak, defaults, clock](bool on, std::function<void(bool)> done) {
        auto answer = [done](bool granted) {
            if (done) done(granted);
        };
        auto run = [weak, defaults, on, answer] {
            if (on) {
                if (weak && weak->calendar())
                    weak->calendar()->enable(answer);
                else
                    answer(false);
                return;
            }
            Settings::showCalendar.write(*defaults, false);
            if (weak && weak->calendar()) weak->calendar()->stop();
            answer(false);
        };
        auto* app = QCoreApplication::instance();
        if (app && QThread::currentThread() != app->thread())
            clock->onMain(run);
        else
            run();
    };

    hooks.setNotifications = [weak, defaults](bool on) {
        if (!weak || !weak->notifications()) return false;
        if (on) return weak->notifications()->enable();
        Settings::notificationsWidget.write(*defaults, false);
        weak->notifications()->stop();
        return false;
    };

    hooks.setClipboard = [weak, defaults](bool on) {
        Settings::clipboardHistory.write(*defaults, on);
        if (!weak || !weak->clipboard()) return;
        if (on)
            weak->clipboard()->start();
        else
            weak->clipboard()->stop();
    };

    // Once the delegate, and with it the wallpaper, is gone only the settings are written.
    hooks.setWallpaper = [weak, clock, defaults](bool on) {
        const auto live = weak ? weak->wallpaper() : nullptr;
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
        const auto live = weak ? weak->wallpaper() : nullptr;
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
        Settings::chargingIndicator.write(*defaults, on);
        if (!weak || !weak->power()) return;
        if (on)
            weak->power()->start();
        else
            weak->power()->stop();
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
    hooks.scanNow = send(&AppDelegate::scan);
    hooks.setUpFace = send(&AppDelegate::setUp);
    hooks.deleteFace = send(&AppDelegate::deleteFace);
    hooks.setUnlockPassword = send(&AppDelegate::setUnlockPassword);
    hooks.checkUnlockSetup = send(&AppDelegate::checkUnlockSetup);
    hooks.forgetUnlockPassword = send(&AppDelegate::forgetUnlockPassword);
    hooks.showBattery = send(&AppDelegate::showBattery);
    return hooks;
}
