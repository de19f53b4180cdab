/*
 * Builds the table of closures through which the settings views reach the application's
 * subsystems. Most hooks test the guarded delegate pointer when they are called, not when the
 * table is made, and choose then between the live subsystem and a fallback. The two hooks that ask
 * about automation and browsers are resolved once, while the table is built.
 */
#include "app/SettingsHooks.h"

#include <QCoreApplication>
#include <QThread>

#include "app/AppDelegate.h"
#include "base/SettingsKeys.h"
#include "calendar/CalendarSubsystem.h"
#include "face/FaceSubsystem.h"
#include "island/IslandScreens.h"
#include "lockscreen/LockScreenSubsystem.h"
#include "media/MediaSubsystem.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "platform/screens/Screens.h"
#include "widgets/WidgetsSubsystem.h"

SettingsHooks::SettingsHooks(AppDelegate& delegate, UserDefaults& defaults, Clock& clock, Screens& screens)
    : m_delegate(&delegate), m_defaults(defaults), m_clock(clock), m_screens(screens) {}

SettingsActions SettingsHooks::actions() const {
    // Copies are captured instead of the members: a lambda that named m_delegate would capture
    // this, and would dangle once the table outlived the SettingsHooks object.
    const QPointer<AppDelegate> weak = m_delegate;
    UserDefaults* const defaults = &m_defaults;
    Clock* const clock = &m_clock;
    Screens* const screens = &m_screens;
    SettingsActions hooks;

    // A switch into a front door while the delegate lives; once it is gone,
    // only the switch's setting is stored.
    const auto storing = [weak, defaults]<class Door>(const Settings::Key<bool>& key,
                                                      Door& (AppDelegate::*door)() const,
                                                      void (Door::*set)(bool)) -> SettingsActions::Switch {
        // The key is captured by reference, so only a key that lives as long as the table may be
        // passed, such as the Settings constants used below.
        return [weak, defaults, &key, door, set](bool on) {
            // With the delegate alive, setClipboard(true) becomes widgets().setClipboard(true) and
            // nothing is written here; with it gone, the same call writes true to
            // Settings::clipboardHistory.
            if (weak)
                ((weak.data()->*door)().*set)(on);
            else
                key.write(*defaults, on);
        };
    };
    const auto face = [weak](void (FaceSubsystem::*action)()) -> SettingsActions::Action {
        return [weak, action] {
            if (weak) (weak->face().*action)();
        };
    };

    hooks.setKeys = storing(Settings::mediaKeyHUD, &AppDelegate::widgets, &WidgetsSubsystem::setKeys);

    hooks.setCalendar = [weak, defaults, clock](bool on, std::function<void(bool)> done) {
        // Lets the caller pass an empty function, which would throw if called directly.
        auto answer = [done](bool granted) {
            if (done) done(granted);
        };
        // Everything is captured by value, because run may be executed on the main thread after
        // this hook has returned.
        auto run = [weak, defaults, on, answer] {
            if (weak)
                weak->calendar().setEnabled(on, answer);
            else {
                // Without the delegate, switching off is stored but switching on is not; the
                // answer is false either way, so on = true leaves the setting as it was.
                if (!on) Settings::showCalendar.write(*defaults, false);
                answer(false);
            }
        };
        // run tests the weak pointer, which has to happen on the delegate's own thread, so a call
        // from another thread is passed to the main one. On the main thread it runs at once, and
        // done may then be called before this hook returns.
        auto* app = QCoreApplication::instance();
        if (app && QThread::currentThread() != app->thread())
            clock->onMain(run);
        else
            run();
    };

    // Returns the subsystem's answer rather than an echo of on; with the delegate gone it returns
    // false and stores nothing.
    hooks.setNotifications = [weak](bool on) { return weak && weak->widgets().setNotifications(on); };
    hooks.setClipboard = storing(Settings::clipboardHistory, &AppDelegate::widgets, &WidgetsSubsystem::setClipboard);
    hooks.setWallpaper =
        storing(Settings::artworkWallpaper, &AppDelegate::lockScreen, &LockScreenSubsystem::setWallpaper);
    hooks.setWallpaperOnDesktop = storing(Settings::artworkWallpaperDesktop, &AppDelegate::lockScreen,
                                          &LockScreenSubsystem::setWallpaperOnDesktop);
    hooks.setBackdrop =
        storing(Settings::lockScreenBackdrop, &AppDelegate::lockScreen, &LockScreenSubsystem::setBackdrop);
    hooks.setCharging = storing(Settings::chargingIndicator, &AppDelegate::widgets, &WidgetsSubsystem::setCharging);

    // The islands' panels are the delegate's own: placed again with the new choice.
    hooks.setIPhoneCamera = [weak, defaults](bool on) {
        // placeIslands() takes no argument, so the choice has to be stored before the islands are
        // placed again.
        Settings::useIPhoneCamera.write(*defaults, on);
        if (weak) weak->placeIslands();
    };
    hooks.setScreen = [weak, defaults, screens](const ScreenInfo& screen, bool on) {
        // The screen list is read at each call, so it reflects the displays present at the click,
        // not those present when the table was made.
        IslandScreens::set(screen, on, screens->all(), *defaults);
        if (weak) weak->placeIslands();
    };

    hooks.scanNow = face(&FaceSubsystem::scan);
    hooks.setUpFace = face(&FaceSubsystem::setUp);
    hooks.deleteFace = face(&FaceSubsystem::deleteFace);
    hooks.setUnlockPassword = face(&FaceSubsystem::setUnlockPassword);
    hooks.checkUnlockSetup = face(&FaceSubsystem::checkUnlockSetup);
    hooks.forgetUnlockPassword = face(&FaceSubsystem::forgetUnlockPassword);
    // The alert when no headphones report a battery is the delegate's, shared with the status menu.
    hooks.showBattery = [weak] {
        if (weak) weak->showBattery();
    };

    hooks.setRealBeat =
        storing(Settings::lockScreenRealBeat, &AppDelegate::lockScreen, &LockScreenSubsystem::setRealBeat);
    // The same split as storing(), written out because that helper takes only bool keys.
    hooks.setCoverStyle = [weak, defaults](CoverStyle style) {
        if (weak)
            weak->media().setCoverStyle(style);
        else
            Settings::coverStyle.writeChoice(*defaults, style);
    };
    hooks.logInToSpotify = [weak] {
        if (weak) weak->media().logInToSpotify();
    };
    hooks.logOutOfSpotify = [weak] {
        if (weak) weak->media().logOutOfSpotify();
    };
    hooks.restoreWallpaper = [weak] {
        if (weak) weak->lockScreen().restoreWallpaper();
    };
    hooks.askCameraAccess = [weak](std::function<void(bool)> done) {
        if (weak)
            weak->face().askCameraAccess(std::move(done));
        else if (done)
            done(false);
    };
    // The two that block run off the main thread, where the delegate may not
    // be asked whether it lives: they hold what they ask through. The
    // players' permission checks are shared; the browsers are the media
    // door's, which outlives every window that asks.
    if (weak) {
        // If the delegate is already gone when the table is made, both hooks stay as
        // SettingsActions leaves them.
        hooks.askAutomation = weak->media().automation(true);
        hooks.askBrowsers = [&media = weak->media()] { return media.askBrowsers(); };
    }
    return hooks;
}
