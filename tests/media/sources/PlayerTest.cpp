/*
 * Checks the display name and running state that Players derives from a Player value, the running
 * applications and a BrowserSource. The browser tests build a TestHost first and create their
 * sources on it, so a later setRunning on that host changes what an existing source answers. A
 * browser's name depends on both the stored choice and what runs at the moment of the question.
 */
#include "media/sources/Players.h"

#include "media/sources/BrowserSource.h"
#include "platform/workspace/RunningApplications.h"
#include "support/TestBrowserSource.h"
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
    // The chosen browser is not running in these rows, so the browser rows exercise the fallback.
    // Safari is listed before Edge and Edge is still expected, so the order of the running list
    // does not decide. With no browser running the name is Chrome, yet isRunning stays false.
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
        auto& running = env.host().runningApplications();
        running.setRunning(c.running);
        TestBrowserSource made(env);
        BrowserSource& browsers = made.source;
        browsers.setChosen(BrowserSource::browsers().at(3));  // Arc, never running here
        EXPECT_EQ(Players::name(c.player, browsers), c.name);
        EXPECT_EQ(Players::isRunning(c.player, running, browsers), c.isRunning);
    }
}

TEST(Player, BrowserNameFollowsTheChosenBrowserWhileItRuns) {
    TestHost env;
    auto& running = env.host().runningApplications();
    const auto& table = BrowserSource::browsers();
    TestBrowserSource made(env);
    BrowserSource& browsers = made.source;
    running.setRunning({"com.apple.Safari", "com.brave.Browser"});

    browsers.setChosen(table.at(2));  // Edge is not running: the first running one in table order
    EXPECT_EQ(Players::name(Player::browser, browsers), "Brave");
    browsers.setChosen(table.at(4));
    EXPECT_EQ(Players::name(Player::browser, browsers), "Safari");
    EXPECT_EQ(browsers.current(), table.at(4));
    EXPECT_TRUE(browsers.current().isSafari);

    // No choice is made after this point. Brave and then Chrome are temporary substitutes that
    // must not overwrite the stored Safari, or the last check would fail.
    running.setRunning({"com.brave.Browser"});  // the chosen one quits
    EXPECT_EQ(Players::name(Player::browser, browsers), "Brave");
    running.setRunning({});
    EXPECT_EQ(Players::name(Player::browser, browsers), "Chrome");
    EXPECT_FALSE(Players::isRunning(Player::browser, running, browsers));
    running.setRunning({"com.apple.Safari"});  // back again: still the chosen one
    EXPECT_EQ(Players::name(Player::browser, browsers), "Safari");
}

TEST(Player, EachBrowserSourceRemembersOnlyItsOwnChoice) {
    TestHost env;
    auto& running = env.host().runningApplications();
    running.setRunning({"com.brave.Browser", "com.apple.Safari"});
    // Both sources sit on one host, so a choice kept in shared state would show up in the second.
    TestBrowserSource madeChosen(env);
    TestBrowserSource madeFresh(env);
    BrowserSource& chosen = madeChosen.source;
    BrowserSource& fresh = madeFresh.source;

    chosen.setChosen(BrowserSource::browsers().at(4));
    chosen.setJavaScriptBlocked("com.apple.Safari", true);
    EXPECT_EQ(chosen.current().name, "Safari");
    EXPECT_EQ(chosen.blockedName(), "Safari");
    EXPECT_EQ(fresh.current().name, "Brave") << "another owner's choice does not leak in";
    EXPECT_FALSE(fresh.blockedName());
}

TEST(Player, KeysATable) {
    static_assert(sizeof(Player) == 1);
    // A repeated key would overwrite its earlier entry, so a size of 3 proves the three players
    // are distinct keys.
    QHash<Player, int> table{{Player::spotify, 1}, {Player::music, 2}, {Player::browser, 3}};
    EXPECT_EQ(table.value(Player::music), 2);
    EXPECT_EQ(table.size(), 3);
}
