#pragma once

#include "face/FaceStore.h"
#include "face/UnlockPassword.h"
#include "lockscreen/MusicBeat.h"
#include "lockscreen/wallpaper/ArtworkWallpaper.h"
#include "model/CoverFlip.h"
#include "settings/SettingsActions.h"
#include "settings/SettingsSection.h"
#include "settings/SettingsState.h"
#include "settings/SettingsView.h"
#include "settings/SettingsWindow.h"
#include "support/PlainArtwork.h"
#include "support/TestCards.h"
#include "support/TestMedia.h"
#include "support/TestModel.h"

#include <QHash>

#include <functional>
#include <memory>

// The settings window's services as the application fills them, on the
// test host: the live model, the card painters, the Spotify account and
// player modes, the island's cover change, the hooks (inert unless a test
// sets them) and the Keychain, face and permission reads through the
// program's own stores. Counts the Keychain reads (one per refresh); a test
// may replace the permission read.
struct TestSettings : TestMedia {
    TestModel model{env};
    TestCards cards;
    CoverFlip flip{env.clock(), env.defaults()};
    SettingsActions actions;
    UnlockPassword password{{env.clock(), env.host().keychain(), env.host().localDirectory(), env.defaults()}};
    FaceStore faces{{env.host().keychain(), env.host().localDirectory(), env.host().notificationCenter(), env.clock()}};
    int keychainReads = 0;
    // How often the settings were reset.
    int resets = 0;
    std::function<AutomationPermission::State(Player)> permissionRead = [this](Player p) {
        return player.permission(p, false);
    };
    // The lock screen's cover wallpaper and beat; the backdrop shows when a test says.
    ArtworkWallpaper wallpaper{{env.defaults(),
                                env.host().screenLock(),
                                env.clock(),
                                env.host().screens(),
                                env.host().workspace(),
                                {},
                                env.home() + "/Library/Caches/Brimvale",
                                &env.host().wallpaperStore()}};
    MusicBeat beat{env.clock(), env.defaults(), env.host().audioTap()};
    bool backdropShows = false;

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
        return {env.host().application(),
                env.host().windowServer(),
                model,
                cards,
                likes,
                modes,
                flip,
                actions,
                [](CoverFlip&) { return std::make_unique<PlainArtwork>(); },
                stateServices(),
                env.host().sounds(),
                env.host().workspace(),
                env.host().notificationDatabase(),
                env.host().audioHardware(),
                env.host().pasteboard(),
                [this](Player p) { return player.permission(p, true); },
                wallpaper,
                beat,
                [this] { return backdropShows; },
                env.host().screens(),
                env.host().loginItems(),
                env.host().systemLog(),
                env.host().alerts(),
                [this] { ++resets; },
                env.host().cameraHost(),
                env.host().accessibility(),
                env.host().runningApplications(),
                browsers};
    }
};

// The settings view showing one section at the window's size, with hooks the
// test fills.
struct ShownSection : TestSettings {
    explicit ShownSection(SettingsSection section) : window(services()), state(window.state), view(window, state) {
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
