#pragma once

#include "face/Camera.h"
#include "face/FaceStore.h"
#include "face/UnlockPassword.h"
#include "lockscreen/wallpaper/ArtworkWallpaper.h"
#include "model/media/CoverFlip.h"
#include "settings/SettingsActions.h"
#include "settings/SettingsSection.h"
#include "settings/SettingsState.h"
#include "settings/SettingsView.h"
#include "settings/SettingsWindow.h"
#include "settings/onboarding/OnboardingPages.h"
#include "support/PlainArtwork.h"
#include "support/TestCards.h"
#include "support/TestMedia.h"
#include "support/TestModel.h"

#include <QHash>

#include <functional>
#include <memory>

// The settings window's services as the settings door fills them, on the
// test host: the live model, the card painters, the Spotify account, the
// island's cover change, the hooks (inert unless a test sets them, but for
// the permission questions, which reach the simulated players, browsers and
// camera as the front doors do) and the Keychain, face and permission reads
// through the program's own stores. Counts the Keychain reads (one per
// refresh); a test may replace the permission read.
struct TestSettings : TestMedia {
    TestModel model{env};
    TestCards cards;
    CoverFlip flip{env.clock(), env.defaults()};
    SettingsActions actions = questions();
    UnlockPassword password{{env.clock(), env.host().keychain(), env.host().localDirectory(), env.defaults()}};
    FaceStore faces{{env.host().keychain(), env.host().localDirectory(), env.host().notificationCenter(), env.clock()}};
    int keychainReads = 0;
    // How often the settings were reset.
    int resets = 0;
    std::function<AutomationPermission::State(Player)> permissionRead = [this](Player p) {
        return player.permission(p, false);
    };
    // The lock screen's cover wallpaper.
    ArtworkWallpaper wallpaper{{env.defaults(),
                                env.host().screenLock(),
                                env.clock(),
                                env.host().screens(),
                                env.host().workspace(),
                                {},
                                env.home() + "/Library/Caches/Brimvale",
                                &env.host().wallpaperStore()}};
    // The Spotify account the window shows; a test may hand in its own before services().
    const SpotifyLikes* account = &likes;

    SettingsState::Services stateServices() {
        SimulatedHost& host = env.host();
        return {env.clock(),
                env.defaults(),
                host.notificationCenter(),
                host.calendarStore(),
                host.loginItems(),
                host.cameraHost(),
                host.accessibility(),
                [this] {
                    ++keychainReads;
                    return password.isSaved();
                },
                [this] { return faces.load().has_value(); },
                [this](Player p) { return permissionRead(p); },
                flip,
                env.home() + "/Library/Caches/Brimvale"};
    }

    SettingsWindow::Services services() {
        SimulatedHost& host = env.host();
        return {host.application(),
                host.windowServer(),
                stateServices(),
                {env.clock(),
                 env.defaults(),
                 model,
                 *account,
                 flip,
                 cards,
                 [](CoverFlip&) { return std::make_unique<PlainArtwork>(); },
                 {env.defaults(), host.screens(), host.loginItems(), host.systemLog(), host.alerts(), actions,
                  [this] { ++resets; }},
                 {env.clock(), env.defaults(), host.application(), model, *account, host.workspace(),
                  host.audioHardware(), host.pasteboard(), actions},
                 {env.clock(), env.defaults(), wallpaper, flip,
                  [](CoverFlip&) { return std::make_unique<PlainArtwork>(); }, actions},
                 {env.clock(), env.defaults(), host.sounds(), host.workspace(), actions},
                 {env.defaults(), host.notificationDatabase(), host.workspace(), actions},
                 {env.clock(), env.defaults(), host.accessibility(), host.workspace(), actions}}};
    }

    // The first-run pages' services over the same hooks.
    OnboardingPages::Services pageServices() {
        SimulatedHost& host = env.host();
        return {{env.clock(), host.accessibility(), host.workspace(), host.runningApplications(), host.application(),
                 actions},
                {env.clock(), actions},
                {env.clock(), host.notificationDatabase(), actions}};
    }

private:
    // The hooks that ask the desktop's questions, as the media and face
    // doors answer them.
    SettingsActions questions() {
        SettingsActions hooks;
        hooks.askAutomation = [this](Player p) { return player.permission(p, true); };
        hooks.askBrowsers = [this] { return browsers.askConsent(); };
        hooks.askCameraAccess = [this](std::function<void(bool)> done) {
            Camera::requestAccess(env.host().cameraHost(), std::move(done));
        };
        return hooks;
    }
};

// The settings view showing one section at the window's size, with hooks the
// test fills.
struct ShownSection : TestSettings {
    explicit ShownSection(SettingsSection section) : window(services()), state(window.state), view(window.view, state) {
        state.setSection(section);
        view.resize(760, 580);
        view.show();
        env.clock().runPending();
    }
    template <class W = QWidget>
    W* control(const QString& name) const {
        return view.findChild<W*>(name);
    }

    SettingsWindow::Services window;
    SettingsState state;
    SettingsView view;
};
