#include "settings/onboarding/PermissionFlows.h"

#include "settings/onboarding/OnboardingBasicsPage.h"
#include "support/TestOnboarding.h"

#include <gtest/gtest.h>

using Page = OnboardingBasicsPage;

namespace {

const QString kSpotifyPath = QStringLiteral("/Applications/Spotify.app");
const QString kMusicPath = QStringLiteral("/System/Applications/Music.app");
const QString kChrome = QStringLiteral("com.google.Chrome");
const QString kBrave = QStringLiteral("com.brave.Browser");
const QString kSafari = QStringLiteral("com.apple.Safari");

// The basics page, its flows driven through its buttons.
struct Basics : OnboardingPage {
    Basics() : OnboardingPage(0) {}

    int activations() { return env.host().application().activations(); }
    QStringList prompts() { return env.host().appleEvents().prompts(); }
    QStringList launched() { return env.host().workspace().launched(); }
    void install(const QList<SimWorkspace::InstalledApplication>& apps) {
        env.host().workspace().setApplications(apps);
    }
    // A browser that runs with a tab open, its Automation answer and its
    // JavaScript switch.
    void runBrowser(const QString& id, qint32 status, bool javaScript, std::optional<qint32> whenAsked = {}) {
        env.host().runningApplications().launch(id);
        env.host().appleEvents().setAnswer(id, status, 0, whenAsked);
        openTab(id);
        env.host().appleScript().browser(id).setJavaScript(javaScript);
    }
    void openTab(const QString& id) {
        SimBrowser::Tab tab;
        tab.url = "https://www.youtube.com/watch?v=clip01";
        tab.title = "Clip - YouTube";
        env.host().appleScript().browser(id).setTab(0, 0, tab);
    }
};

}  // namespace

// Spotify already runs: nothing is launched, Spotify's consent alone is
// asked (off the main thread), the program comes forward and reads the
// permissions again, and the row ticks once Spotify is granted.
TEST(PlayersFlow, WithSpotifyRunningItAsksItsConsentAndTicksTheRow) {
    Basics b;
    b.launch(b.spotify());
    b.answer(b.spotify(), AppleEvents::kConsentRequired, AppleEvents::kGranted);
    b.settle();
    const int reads = b.refreshes;
    ASSERT_FALSE(b.step("basics.players")->done());
    b.button("basics.players")->click();
    EXPECT_EQ(b.why("basics.players"), Page::kPlayersWhy);
    b.settle();
    EXPECT_EQ(b.prompts(), QStringList{PermissionFlows::kSpotify});
    EXPECT_TRUE(b.launched().isEmpty());
    EXPECT_EQ(b.activations(), 1);
    EXPECT_EQ(b.refreshes, reads + 1) << "one refresh";
    EXPECT_TRUE(b.step("basics.players")->done());
    EXPECT_FALSE(b.shows("basics.players")) << "a ticked row offers no button";
}

// Neither player runs and Spotify is installed, starting 2 s after it is
// opened: the row reads "Opening your music app…" while it starts in the
// background (nothing comes forward), its own explanation again about 1 s
// after Spotify runs, and only then is the consent asked.
TEST(PlayersFlow, ASpotifyThatStartsLateIsAskedAboutASecondAfterItRuns) {
    Basics b;
    b.install({{PermissionFlows::kSpotify, "Spotify.app", kSpotifyPath, 2.0}});
    b.answer(b.spotify(), AppleEvents::kConsentRequired, AppleEvents::kGranted);
    const int reads = b.refreshes;
    b.button("basics.players")->click();
    EXPECT_EQ(b.why("basics.players"), PermissionFlows::kOpeningMusic);
    EXPECT_EQ(b.launched(), QStringList{kSpotifyPath});
    b.env.clock().advance(2.9);
    EXPECT_TRUE(b.env.host().runningApplications().isRunning(PermissionFlows::kSpotify));
    EXPECT_EQ(b.why("basics.players"), PermissionFlows::kOpeningMusic);
    EXPECT_TRUE(b.prompts().isEmpty());
    EXPECT_EQ(b.activations(), 0) << "opened without coming forward";
    b.env.clock().advance(0.1);
    EXPECT_EQ(b.why("basics.players"), Page::kPlayersWhy);
    b.settle();
    EXPECT_EQ(b.prompts(), QStringList{PermissionFlows::kSpotify});
    EXPECT_EQ(b.activations(), 1);
    EXPECT_EQ(b.refreshes, reads + 1);
    EXPECT_TRUE(b.step("basics.players")->done());
}

// What the players' row says when no player comes up: at once when none is
// installed; after each installed one's 10 s of looking when it never
// starts (Music is tried after Spotify). No consent is asked and nothing
// is read again.
TEST(PlayersFlow, WithoutAPlayerThatStartsTheRowAsksTheUserToOpenOne) {
    const struct {
        const char* what;
        QList<SimWorkspace::InstalledApplication> installed;
        double noteAt;
        QStringList launched;
    } cases[] = {
        {"nothing installed", {}, 0, {}},
        {"Spotify never starts", {{PermissionFlows::kSpotify, "Spotify.app", kSpotifyPath}}, 10, {kSpotifyPath}},
        {"neither starts",
         {{PermissionFlows::kSpotify, "Spotify.app", kSpotifyPath}, {PermissionFlows::kMusic, "Music.app", kMusicPath}},
         20,
         {kSpotifyPath, kMusicPath}},
    };
    for (const auto& c : cases) {
        Basics b;
        b.install(c.installed);
        const int reads = b.refreshes;
        b.button("basics.players")->click();
        if (c.noteAt > 0) {
            b.env.clock().advance(c.noteAt - 0.01);
            EXPECT_EQ(b.why("basics.players"), PermissionFlows::kOpeningMusic) << c.what;
            b.env.clock().advance(0.01);
        }
        EXPECT_EQ(b.why("basics.players"), PermissionFlows::kOpenPlayer) << c.what;
        b.env.clock().advance(30);
        EXPECT_EQ(b.launched(), c.launched) << c.what;
        EXPECT_TRUE(b.prompts().isEmpty()) << c.what;
        EXPECT_EQ(b.activations(), 0) << c.what;
        EXPECT_EQ(b.refreshes, reads) << c.what << ": no refresh";
        // A new try clears the stale instruction at once.
        b.install({});
        b.launch(b.music());
        b.button("basics.players")->click();
        EXPECT_EQ(b.why("basics.players"), Page::kPlayersWhy) << c.what;
    }
}

// No browser runs, Chrome is not installed, Brave is: Brave is started in
// the background and asked; granted with scripts allowed, the row ticks.
TEST(BrowserFlow, BraveIsOpenedWhenChromeIsMissing) {
    Basics b;
    b.install({{kBrave, "Brave Browser.app", "/Applications/Brave Browser.app", 1.0}});
    b.env.host().appleEvents().setAnswer(kBrave, AppleEvents::kConsentRequired, 0, AppleEvents::kGranted);
    b.openTab(kBrave);
    b.button("basics.browser")->click();
    EXPECT_EQ(b.why("basics.browser"), PermissionFlows::kOpeningBrowser);
    EXPECT_EQ(b.launched(), QStringList{"/Applications/Brave Browser.app"});
    b.env.clock().advance(2);
    b.settle();
    EXPECT_EQ(b.prompts(), QStringList{kBrave});
    EXPECT_EQ(b.activations(), 1);
    EXPECT_EQ(b.state.browserAllowed(), std::optional(true));
    EXPECT_EQ(b.why("basics.browser"), Page::kBrowserWhy);
    EXPECT_TRUE(b.step("basics.browser")->done());
}

// The answers of a running browser and the row they leave: Safari or Chrome
// with JavaScript from Apple Events off name the browser and its own menu
// path; a refusal returns to the row's own explanation; granted with
// scripts running ticks it. No refresh follows.
TEST(BrowserFlow, TheAnswersOfARunningBrowser) {
    const QString safariNote = QStringLiteral(
        "One more switch, in Safari: Safari → Settings → Advanced → tick \"Show features for web developers\", then "
        "Develop → Allow JavaScript from Apple Events. Then click Ask again.");
    const QString chromeNote = QStringLiteral(
        "One more switch, in Chrome: View → Developer → Allow JavaScript from Apple Events. Then click Ask again.");
    const struct {
        const char* what;
        QString browser;
        qint32 status;
        bool javaScript;
        bool allowed;
        QString why;
    } cases[] = {
        {"Safari, scripts off", kSafari, AppleEvents::kGranted, false, false, safariNote},
        {"Chrome, scripts off", kChrome, AppleEvents::kGranted, false, false, chromeNote},
        {"Chrome refused", kChrome, AppleEvents::kDenied, true, false, Page::kBrowserWhy},
        {"Safari granted", kSafari, AppleEvents::kGranted, true, true, Page::kBrowserWhy},
    };
    for (const auto& c : cases) {
        Basics b;
        b.runBrowser(c.browser, c.status, c.javaScript);
        b.settle();
        const int reads = b.refreshes;
        b.button("basics.browser")->click();
        b.settle();
        EXPECT_TRUE(b.launched().isEmpty()) << c.what;
        EXPECT_EQ(b.state.browserAllowed(), std::optional(c.allowed)) << c.what;
        EXPECT_EQ(b.why("basics.browser"), c.why) << c.what;
        EXPECT_EQ(b.step("basics.browser")->done(), c.allowed) << c.what;
        EXPECT_EQ(b.activations(), 1) << c.what;
        EXPECT_EQ(b.refreshes, reads) << c.what << ": no refresh";
    }
}

// No browser installed: the row asks the user to open one, at once.
TEST(BrowserFlow, WithoutABrowserTheRowAsksTheUserToOpenOne) {
    Basics b;
    b.button("basics.browser")->click();
    EXPECT_EQ(b.why("basics.browser"), PermissionFlows::kOpenBrowser);
    b.settle();
    EXPECT_TRUE(b.prompts().isEmpty());
    EXPECT_EQ(b.activations(), 0);
    EXPECT_EQ(b.state.browserAllowed(), std::nullopt);
}

TEST(BrowserFlow, TheNoteForEachAnswer) {
    const struct {
        std::optional<bool> automation;
        std::optional<bool> javaScript;
        std::optional<QString> note;
    } cases[] = {
        {std::nullopt, std::nullopt, PermissionFlows::kOpenBrowser},
        {false, std::nullopt, std::nullopt},
        {true, std::nullopt, std::nullopt},
        {true, true, std::nullopt},
        {true, false,
         QStringLiteral("One more switch, in Arc: View → Developer → Allow JavaScript from Apple "
                        "Events. Then click Ask again.")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PermissionFlows::browserNote(c.automation, c.javaScript, "Arc"), c.note)
            << c.automation.value_or(-1) << " " << c.javaScript.value_or(-1);
}
