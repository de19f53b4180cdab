/*
 * Checks how each player is named and when it counts as running, judged by a simulated list of
 * running applications. Spotify and Music go by their own application alone. The browser player is
 * worked out anew at each question: the chosen browser while it runs, else the first running one
 * in table order, else the name Chrome with nothing running.
 */
#include "media/Players.h"

#include "media/BrowserSource.h"
#include "platform/RunningApplications.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <QHash>

TEST(Player, NamesAndRunningTests) {
    struct Case {
        QStringList running;
        Player player;
        const char* name;
        bool isRunning;
    };
    const Case cases[] = {
        {{}, Player::spotify, "Spotify", false},
        {{"com.spotify.client"}, Player::spotify, "Spotify", true},
        {{"com.apple.Music"}, Player::spotify, "Spotify", false},
        {{}, Player::music, "Music", false},
        {{"com.apple.Music"}, Player::music, "Music", true},
        {{}, Player::browser, "Chrome", false},
        {{"com.apple.Safari"}, Player::browser, "Safari", true},
        {{"com.apple.Safari", "com.microsoft.edgemac"}, Player::browser, "Edge", true},
        {{"com.spotify.client", "com.apple.Music"}, Player::browser, "Chrome", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.running.join(", ").toStdString());
        TestHost env;
        env.host().runningApplications().setRunning(c.running);
        // Choosing a browser that isn't running forces the fallback: with Safari and Edge both
        // running the answer is Edge, which stands earlier in the table.
        BrowserSource::setChosen(BrowserSource::browsers().at(3));  // Arc, never running here
        EXPECT_EQ(Players::name(c.player), c.name);
        EXPECT_EQ(Players::isRunning(c.player), c.isRunning);
    }
}

TEST(Player, BrowserNameFollowsTheChosenBrowserWhileItRuns) {
    TestHost env;
    auto& running = env.host().runningApplications();
    const auto& table = BrowserSource::browsers();
    running.setRunning({"com.apple.Safari", "com.brave.Browser"});

    BrowserSource::setChosen(table.at(2));  // Edge is not running: the first running one in table order
    EXPECT_EQ(Players::name(Player::browser), "Brave");
    BrowserSource::setChosen(table.at(4));
    EXPECT_EQ(Players::name(Player::browser), "Safari");
    EXPECT_EQ(BrowserSource::current(), table.at(4));
    EXPECT_TRUE(BrowserSource::current().isSafari);

    running.setRunning({"com.brave.Browser"});  // the chosen one quits
    EXPECT_EQ(Players::name(Player::browser), "Brave");
    // A name is no proof of a running browser: Chrome is the name given when none runs, so callers
    // need isRunning() as well.
    running.setRunning({});
    EXPECT_EQ(Players::name(Player::browser), "Chrome");
    EXPECT_FALSE(Players::isRunning(Player::browser));
    running.setRunning({"com.apple.Safari"});  // back again: still the chosen one
    EXPECT_EQ(Players::name(Player::browser), "Safari");
}

TEST(Player, KeysATable) {
    // The build stops here if the type outgrows one byte; the table below needs it to be hashable
    // and comparable too.
    static_assert(sizeof(Player) == 1);
    QHash<Player, int> table{{Player::spotify, 1}, {Player::music, 2}, {Player::browser, 3}};
    EXPECT_EQ(table.value(Player::music), 2);
    EXPECT_EQ(table.size(), 3);
}
