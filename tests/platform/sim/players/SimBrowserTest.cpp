/*
 * Runs AppleScript sources against a simulated browser and checks the outcome, the virtual time
 * spent and the consent prompts shown. A script is answered only if the browser is running,
 * permitted and responsive, and its text has a known shape; World sets up these conditions. Media
 * positions follow the host clock, so the tests move time instead of updating tabs.
 */
#include "platform/sim/players/SimAppleScript.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace {

const QString kChrome = QStringLiteral("com.google.Chrome");

// js goes between the quotes unescaped, so it must not contain a double quote itself.
QString probe(const QString& js) {
    return "tell application id \"com.google.Chrome\" to execute active tab of front window javascript \"" + js + "\"";
}

struct World {
    TestHost env;
    SimAppleScript& scripts() { return env.host().appleScript(); }
    SimBrowser& chrome() { return scripts().browser(kChrome); }
    // permission is the state before any prompt. A prompt is then answered with granted, so
    // kConsentRequired leads to one prompt and a script that succeeds.
    void open(qint32 permission = AppleEvents::kGranted) {
        env.host().runningApplications().launch(kChrome);
        env.host().appleEvents().setAnswer(kChrome, permission, 0, AppleEvents::kGranted);
    }
    SimBrowser::Tab playing(double at, std::optional<double> duration) {
        SimBrowser::Tab tab;
        tab.url = "https://vimeo.com/1";
        tab.title = "V";
        tab.media = SimBrowser::Media{false, at, duration, 1};
        return tab;
    }
};

}  // namespace

TEST(SimBrowser, ScriptsReachOnlyARunningAdmittedResponsiveBrowser) {
    World w;
    w.chrome().setTab(0, 0, w.playing(0, 100.0));
    const struct {
        const char* name;
        std::function<void(World&)> setUp;
        int error;  // 0: answered
        double seconds;
        QStringList prompts;
    } cases[] = {
        {"not running: never launched", [](World&) {}, -600, 0, {}},
        {"granted", [](World& w) { w.open(); }, 0, 0, {}},
        {"undecided: a consent prompt first", [](World& w) { w.open(AppleEvents::kConsentRequired); }, 0, 0, {kChrome}},
        {"denied", [](World& w) { w.open(AppleEvents::kDenied); }, -1743, 0, {}},
        {"unresponsive: times out after 2 s",
         [](World& w) {
             w.open();
             w.chrome().setUnresponsive(true);
         },
         -1712,
         2,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        // The tab exists in every case, even before the browser runs, so a failure comes from the
        // case's own condition and not from missing media.
        w.chrome().setTab(0, 0, w.playing(0, 100.0));
        c.setUp(w);
        const double before = w.env.clock().monotonic();
        const auto outcome = w.scripts().run(probe("1"));
        EXPECT_EQ(outcome.error ? outcome.error->number : 0, c.error);
        if (!c.error) {
            EXPECT_EQ(outcome.text, "1");
        }
        // The timeout is spent in virtual time, which makes an exact comparison possible: 2 for
        // the unresponsive browser, 0 for the others.
        EXPECT_EQ(w.env.clock().monotonic() - before, c.seconds);
        EXPECT_EQ(w.env.host().appleEvents().prompts(), c.prompts);
        ASSERT_EQ(w.scripts().scripts().size(), 1) << "every script is recorded";
        EXPECT_EQ(w.scripts().scripts().front().bundleID, kChrome);
    }
}

TEST(SimBrowser, UnknownShapesAndPageScriptsFail) {
    World w;
    w.open();
    w.chrome().setTab(0, 0, w.playing(0, 100.0));
    // The browser is open and would answer the plain probe of 1, so each failure is due to the
    // source text alone.
    const QString cases[] = {
        probe("2"),  // a page script it does not know
        probe("1") + " in t",
        "tell application id \"com.google.Chrome\" to do JavaScript \"1\" in current tab of front window",  // Safari's
        "with timeout of 2 seconds\ntell application id \"com.google.Chrome\"\nreturn 1\nend tell\nend timeout",
        "display dialog \"hello\"",
    };
    for (const QString& source : cases) {
        SCOPED_TRACE(source.toStdString());
        const auto outcome = w.scripts().run(source);
        // Stops here on success, since the next check reads through the error.
        ASSERT_TRUE(outcome.error);
        EXPECT_FALSE(outcome.error->message->contains("JavaScript", Qt::CaseInsensitive))
            << "a drifting script never passes for JavaScript being off";
    }
}

TEST(SimBrowser, MediaMovesWithTheHostClockUpToItsDuration) {
    World w;
    w.chrome().setTab(0, 0, w.playing(10, 12.0));
    auto paused = w.playing(5, 100.0);
    paused.media->paused = true;
    w.chrome().setTab(0, 1, paused);
    w.env.clock().advance(1.5);
    EXPECT_EQ(w.chrome().windows()[0][0].media->currentTime, 11.5);
    // Uncapped, this would give 11.5 + 10 = 21.5, well past the duration of 12.
    w.env.clock().advance(10);
    EXPECT_EQ(w.chrome().windows()[0][0].media->currentTime, 12) << "capped at the duration";
    EXPECT_EQ(w.chrome().windows()[0][1].media->currentTime, 5) << "paused media stays";
}
