/*
 * Creates the settings and first-run windows on first use and wires the desktop services, the hook
 * table and the live model into them. Each window gets its own bundle of services, and both
 * bundles include the one stateServices() builds. Two launch steps read a stored flag first and
 * return without logging when it is already set. The bundles are filled by position, so their
 * braces must follow the member order of the structs they fill.
 */
#include "settings/SettingsSubsystem.h"

#include "base/LaunchLog.h"
#include "base/SettingsKeys.h"
#include "face/FaceStore.h"
#include "face/UnlockPassword.h"
#include "lockscreen/LockScreenSubsystem.h"
#include "lockscreen/backdrop/LockScreenBackdrop.h"
#include "lockscreen/wallpaper/ArtworkWallpaper.h"
#include "media/MediaSubsystem.h"
#include "platform/session/LoginItems.h"
#include "settings/SettingsActions.h"
#include "settings/SettingsReset.h"
#include "settings/preview/PreviewDirector.h"

// The hook table is kept by reference, so hooks filled in after construction are still seen; the
// services and reads are stored in the object.
SettingsSubsystem::SettingsSubsystem(const SettingsActions& actions, const Services& services, Reads reads)
    : m_actions(actions), m_services(services), m_reads(std::move(reads)) {}

SettingsSubsystem::~SettingsSubsystem() = default;

void SettingsSubsystem::showSettings() {
    // The window is kept from then on, so a later call shows the same object again with the
    // services it was first given.
    if (!m_window) m_window = std::make_unique<SettingsWindow>(windowServices());
    m_window->show();
}

void SettingsSubsystem::showOnboarding() {
    if (!m_onboarding) m_onboarding = std::make_unique<Onboarding>(onboardingServices());
    m_onboarding->show();
}

void SettingsSubsystem::showOnboardingIfNotDone(LaunchLog& log) {
    // The flag is only read here, not set: showing the window does not count as finishing it, so
    // it opens at each launch until the flag is stored.
    if (Settings::onboardingDone.read(m_services.defaults, false)) return;
    showOnboarding();
    log.did(LaunchLog::Step::onboardingShown);
}

void SettingsSubsystem::registerLoginItemOnce(LaunchLog& log) {
    if (Settings::loginItemConfigured.read(m_services.defaults, false)) return;
    m_services.loginItems.registerMainApp();
    // Written whatever came of the attempt, as the call's outcome is not looked at.
    Settings::loginItemConfigured.write(m_services.defaults, true);
    log.did(LaunchLog::Step::loginItemRegistered);
}

// Called once for each window's bundle, so the two windows share the services but are not handed a
// common state object.
SettingsState::Services SettingsSubsystem::stateServices() const {
    const Services& s = m_services;
    // The slow reads run in background tasks that may end after the front
    // doors: each holds what it reads through (the desktop's services, which
    // outlive every task, and the players' shared permission checks).
    return {s.clock,
            s.defaults,
            s.notifications,
            s.calendar,
            s.loginItems,
            s.camera,
            s.accessibility,
            [&c = s.clock, &k = s.keychain, &d = s.directory, &u = s.defaults] {
                // The captures bind to the services themselves and not to this object's
                // m_services, so the function stays valid after the subsystem is gone. Capturing s
                // or this instead would tie it to the subsystem's lifetime.
                return UnlockPassword({c, k, d, u}).isSaved();
            },
            [&c = s.clock, &k = s.keychain, &d = s.directory, &n = s.notifications] {
                // Loads the stored face in full and keeps only whether there was one, so a face
                // that fails to load counts as not enrolled.
                return FaceStore({k, d, n, c}).load().has_value();
            },
            m_reads.media.automation(false),
            m_reads.media.covers(),
            PreviewDirector::cacheFolder()};
}

SettingsWindow::Services SettingsSubsystem::windowServices() const {
    const Services& s = m_services;
    const SettingsActions& actions = m_actions;
    const MediaSubsystem& media = m_reads.media;
    // The panes get the same cover change that stateServices() hands to the previews, so both
    // follow one animation.
    CoverFlip& flip = media.covers();
    return {s.application,
            s.windowServer,
            stateServices(),
            {s.clock,
             s.defaults,
             m_reads.model,
             media.likes(),
             flip,
             m_reads.cards,
             m_reads.covers,
             {s.defaults, s.screens, s.loginItems, s.systemLog, s.alerts, actions,
              [&s, &actions] {
                  // The restore hook is looked up when the reset runs, not when the window is
                  // made. Unlike the slow reads, this function refers to m_services; that holds
                  // because the window is declared after it and so is destroyed first.
                  SettingsReset::resetSettings({s.defaults, actions.restoreWallpaper, s.relauncher, s.application});
              }},
             {s.clock, s.defaults, s.application, m_reads.model, media.likes(), s.workspace, s.audioHardware,
              s.pasteboard, actions},
             {s.clock, s.defaults, *m_reads.lockScreen.wallpaper(), flip, m_reads.covers, actions},
             {s.clock, s.defaults, s.sounds, s.workspace, actions},
             {s.defaults, s.notificationDatabase, s.workspace, actions},
             {s.clock, s.defaults, s.accessibility, s.workspace, actions}}};
}

// Nested as the window, then its pages' shared part, then one group per page. The pages are given
// the hook table itself, so they too see hooks filled in later.
Onboarding::Services SettingsSubsystem::onboardingServices() const {
    const Services& s = m_services;
    const SettingsActions& actions = m_actions;
    return {s.application,
            s.windowServer,
            s.screens,
            s.pointer,
            s.directory,
            {s.application,
             stateServices(),
             {{s.clock, s.accessibility, s.workspace, s.running, s.application, actions},
              {s.clock, actions},
              {s.clock, s.notificationDatabase, actions}}}};
}
