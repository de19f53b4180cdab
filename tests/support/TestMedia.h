#pragma once

#include "base/WebEndpoints.h"
#include "media/ActivePlayer.h"
#include "media/PlayerModes.h"
#include "media/SpotifyLikes.h"
#include "media/sources/MusicSource.h"
#include "media/sources/SpotifySource.h"
#include "platform/sim/players/SimAppleScript.h"
#include "platform/sim/players/SimBrowser.h"
#include "support/TestBrowserSource.h"
#include "support/TestPlayers.h"

#include <QRegularExpression>

// The simulated Spotify, Music and browsers with the program's sources and
// the active player on them, as the application wires them. On the way out it
// checks that no browser script ran on the main thread either.
struct TestMedia : TestPlayers {
    static inline const QString kChrome = QStringLiteral("com.google.Chrome");

    ~TestMedia() {
        for (const auto& script : env.host().appleScript().scripts())
            EXPECT_TRUE(script.inBackground) << "a browser script ran on the main thread";
    }

    TestBrowserSource madeBrowsers{env};
    BrowserSource& browsers = madeBrowsers.source;
    SpotifySource spotifySource{scripting(), env.clock(), permission()};
    MusicSource musicSource{scripting(), env.clock(), permission(), env.home() + "/Library/Caches"};
    ActivePlayer player{{env.clock(), env.host().runningApplications(), env.host().application(), spotifySource,
                         musicSource, browsers}};

    // The Spotify account and the player modes, on web services nobody set up
    // (a test that needs them points the endpoints at its own server).
    QStringList endpointReports;
    WebEndpoints endpoints{env.defaults(), [this](const QString& line) { endpointReports.append(line); }};
    SpotifyLikes likes{{env.clock(), env.defaults(), env.host().keychain(), env.host().localDirectory().currentUser(),
                        env.host().workspace(), endpoints}};
    PlayerModes modes{{env.clock(), player, spotifySource, musicSource, likes}};

    SimBrowser& chrome() { return env.host().appleScript().browser(kChrome); }
    // The browser runs, granted, with one media-site tab 200 s long.
    SimBrowser& openBrowser(const QString& bundleID, const QString& url, const QString& title, bool playing,
                            double at = 10) {
        env.host().runningApplications().launch(bundleID);
        env.host().appleEvents().setAnswer(bundleID, AppleEvents::kGranted);
        SimBrowser::Tab tab;
        tab.url = url;
        tab.title = title;
        tab.media = SimBrowser::Media{!playing, at, 200.0, 0.5};
        SimBrowser& browser = env.host().appleScript().browser(bundleID);
        browser.setTab(0, 0, tab);
        return browser;
    }
    SimBrowser& openChrome(bool playing, double at = 10, const QString& title = "Artist - Clip - YouTube") {
        return openBrowser(kChrome, "https://www.youtube.com/watch?v=clip01", title, playing, at);
    }
    QStringList log(const QString& pattern) const { return env.logMessages().filter(QRegularExpression(pattern)); }
};
