/*
 * Delivers links to a simulated application and checks what each one causes: a confirmation alert,
 * a scan or set-up request, a window, a Spotify login result, or nothing. Most tests build a
 * TestHost and an AppDelegate, bring them up with launch(), then send a URL through deliver(),
 * which reports only the changes that URL made. The launch has to come first, because deliver()
 * connects to the delegate's scan controller. The last test leaves the delegate out and drives
 * UrlScheme directly, with an alert that calls back into it while it is showing.
 */
#include "app/AppDelegate.h"
#include "face/FaceSubsystem.h"
#include "media/MediaSubsystem.h"

#include "app/UrlScheme.h"
#include "base/SettingsKeys.h"
#include "face/ScanController.h"
#include "media/SpotifyLikes.h"
#include "platform/Alerts.h"
#include "platform/Application.h"
#include "platform/NotificationCenter.h"
#include "platform/UrlEvents.h"
#include "platform/sim/SimApplication.h"
#include "platform/sim/workspace/SimWorkspace.h"
#include "settings/SettingsSubsystem.h"
#include "settings/SettingsWindow.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <QUrlQuery>
#include <QWidget>

namespace {

// The delegate is set before finishLaunching() so that it takes part in the launch. Draining the
// clock afterwards lets work queued by the launch finish, so it is not counted as an effect of the
// first URL.
void launch(TestHost& env, AppDelegate& delegate) {
    env.host().application().setDelegate(&delegate);
    env.host().application().finishLaunching();
    env.clock().runPending();
}

// What one URL led to.
struct Effects {
    // These are differences over one delivery, not totals since the launch.
    int scans = 0;
    int setUps = 0;
    int activations = 0;
    bool settingsShown = false;
    QStringList alerts;
    QStringList log;
};

// Takes the counts before the URL, lets all pending work run, and returns what was added. One
// delegate can therefore serve several deliveries in a row.
Effects deliver(TestHost& env, AppDelegate& delegate, const QString& url) {
    Effects effects;
    auto* scans = delegate.face().scanController();
    const auto a = QObject::connect(scans, &ScanController::scanRequested, [&](bool) { ++effects.scans; });
    const auto b = QObject::connect(scans, &ScanController::enrollmentRequested, [&] { ++effects.setUps; });
    SimApplication& app = env.host().application();
    // Reset for each delivery: a regular policy left by an earlier link would otherwise be read
    // below as settings shown by this one.
    app.setActivationPolicy(Application::ActivationPolicy::accessory);
    const int activationsBefore = app.activations();
    const auto alertsBefore = env.host().alerts().shown().size();
    const auto logBefore = env.logMessages().size();

    env.host().urlEvents().deliver(url);
    // A link's work may be queued rather than done inside deliver(), so the counts are read only
    // after the queue is drained.
    env.clock().runPending();

    effects.activations = app.activations() - activationsBefore;
    // Judged by the activation policy alone; a test that cares about the window itself has to look
    // at it.
    effects.settingsShown = app.activationPolicy() == Application::ActivationPolicy::regular;
    for (const auto& alert : env.host().alerts().shown().mid(alertsBefore)) effects.alerts.append(alert.message);
    effects.log = env.logMessages().mid(logBefore);
    // The lambdas write to a local of this call, so the connections must not outlive it. The
    // controller lives on, and a later signal would write to a dead object.
    QObject::disconnect(a);
    QObject::disconnect(b);
    return effects;
}

}  // namespace

TEST(UrlScheme, ScanAndSetupAskTheUserFirst) {
    const struct {
        QString url;
        int answer;  // 0: the first button (go ahead), 1: Cancel
        int scans;
        int setUps;
        QString question;
    } cases[] = {
        {"halvane://scan", 0, 1, 0, "Scan your face now?"},
        {"halvane://scan", 1, 0, 0, "Scan your face now?"},
        {"halvane://scan/some/path?x=1#frag", 0, 1, 0, "Scan your face now?"},
        {"halvane://setup", 0, 0, 1, "Set up your face now?"},
        {"halvane://setup", 1, 0, 0, "Set up your face now?"},
        {"other-scheme://scan", 0, 1, 0, "Scan your face now?"},  // the scheme is not examined
    };
    for (const auto& c : cases) {
        TestHost env;
        AppDelegate delegate(env.host());
        launch(env, delegate);
        // Queued before the delivery, because the alert is shown and answered while the URL is
        // being handled.
        env.host().alerts().enqueue({c.answer, {}});
        const Effects effects = deliver(env, delegate, c.url);
        const std::string label = c.url.toStdString() + " answered " + std::to_string(c.answer);
        EXPECT_EQ(effects.alerts, QStringList{c.question}) << label;
        EXPECT_EQ(effects.scans, c.scans) << label;
        EXPECT_EQ(effects.setUps, c.setUps) << label;
        const Alert& asked = env.host().alerts().shown().back();
        EXPECT_EQ(asked.buttons.size(), 2) << label;
        // value() gives an empty default when there is no second button, so a missing Cancel fails
        // the check instead of indexing out of range.
        EXPECT_EQ(asked.buttons.value(1), "Cancel") << label;
        EXPECT_FALSE(asked.informative.isEmpty()) << label;
    }
}

TEST(UrlScheme, OnboardingAndSettingsOpenTheirWindows) {
    TestHost env;
    // Stored before the launch, to show that the link opens onboarding even for a user who has
    // finished it.
    env.defaults().set(Settings::onboardingDone.text(), true);
    AppDelegate delegate(env.host());
    launch(env, delegate);

    const Effects onboarding = deliver(env, delegate, "halvane://onboarding");
    EXPECT_EQ(onboarding.activations, 1) << "shown whatever onboardingDone holds";
    EXPECT_FALSE(onboarding.settingsShown);
    EXPECT_TRUE(onboarding.alerts.isEmpty());

    // deliver() sets the policy back to accessory and counts activations afresh, so the single
    // activation here belongs to this link and not to onboarding.
    const Effects settings = deliver(env, delegate, "halvane://settings");
    EXPECT_TRUE(settings.settingsShown);
    EXPECT_EQ(settings.activations, 1);
    EXPECT_TRUE(settings.alerts.isEmpty());
    // An ASSERT, because the next line dereferences the window.
    ASSERT_NE(delegate.settings().window(), nullptr);
    // Kept for comparison after the close: reopening must show this same widget, not build a
    // second one.
    QWidget* window = delegate.settings().window()->window();
    EXPECT_TRUE(window->isVisible());

    // The first-run window's request opens the same window again.
    window->close();
    env.host().notificationCenter().post("openBrimvaleSettings");
    env.clock().runPending();
    EXPECT_EQ(delegate.settings().window()->window(), window);
    EXPECT_TRUE(window->isVisible());
}

TEST(UrlScheme, TheSpotifyCallbackIsHandedOnWhole) {
    TestHost env;
    AppDelegate delegate(env.host());
    launch(env, delegate);
    // A login under way: the browser comes back with the state it was sent off with.
    SpotifyLikes::setClientID(env.defaults(), "client");
    // Starting a login opens its address in the simulated workspace, which records it. The state
    // is read back from there, since a callback has to repeat it to be accepted.
    delegate.media().likes().logIn();
    ASSERT_FALSE(env.host().workspace().opened().isEmpty());
    const QString state = QUrlQuery(env.host().workspace().opened().back()).queryItemValue("state");
    ASSERT_EQ(state.size(), SpotifyLikes::kStateLength);

    // With the right state, the error reaches both the status and the log, and no alert is shown.
    Effects effects = deliver(env, delegate, "halvane://spotify-callback?state=" + state + "&error=access_denied");
    EXPECT_EQ(delegate.media().likes().status(), "Spotify said: access_denied");
    EXPECT_EQ(effects.log, QStringList{"spotify: login refused — access_denied"});
    EXPECT_TRUE(effects.alerts.isEmpty());

    // Another state is not this login's: a code is not taken.
    effects = deliver(env, delegate, "halvane://spotify-callback?code=xyz&state=abc");
    EXPECT_EQ(delegate.media().likes().status(), "Spotify said: access_denied") << "the forgery says nothing";
    EXPECT_EQ(effects.log, QStringList{"spotify: login callback ignored — state doesn't match"});

    // A value from outside cannot forge a line of its own in the log.
    effects =
        deliver(env, delegate, "halvane://spotify-callback?state=" + state + "&error=x%0A2020-01-01%20keys:%20forged");
    // The error value decodes to "x", a newline and the forged text. It must stay one log entry,
    // with a space where the newline was. The state is the same as in the first callback, so that
    // refusal did not use it up.
    ASSERT_EQ(effects.log.size(), 1);
    EXPECT_TRUE(effects.log.front().startsWith("spotify: login refused — x ")) << effects.log.front().toStdString();
}

TEST(UrlScheme, UnknownHostsAndMalformedUrlsDoNothing) {
    const char* urls[] = {
        "halvane://Scan",  // hosts compare case-sensitively
        "halvane://SETUP",
        "halvane://Settings",
        "halvane://unknown",
        "halvane://scanner",
        "halvane:scan",     // no host
        "halvane:///scan",  // empty host
        "scan",
        "",
        "halvane://sc an",  // does not parse
        "halvane://[::1",
        "halvane://user@Scan:80/",  // only the host counts, as written
    };
    // Every URL gets its own host and delegate, so an effect of one cannot hide in, or leak into,
    // the next.
    for (const char* url : urls) {
        TestHost env;
        AppDelegate delegate(env.host());
        launch(env, delegate);
        const QString statusBefore = delegate.media().likes().status();
        const Effects effects = deliver(env, delegate, QString::fromUtf8(url));
        // Both counts only go up, so a sum of zero means that each is zero.
        EXPECT_EQ(effects.scans + effects.setUps, 0) << url;
        EXPECT_EQ(effects.activations, 0) << url;
        EXPECT_FALSE(effects.settingsShown) << url;
        EXPECT_TRUE(effects.alerts.isEmpty()) << url;
        EXPECT_TRUE(effects.log.isEmpty()) << url;
        EXPECT_EQ(delegate.media().likes().status(), statusBefore) << url;
    }
}

// The accepted counterpart of "user@Scan:80" above: user, port and path are set aside and "scan"
// is left to compare.
TEST(UrlScheme, AHostWithUserAndPortStillCounts) {
    TestHost env;
    AppDelegate delegate(env.host());
    launch(env, delegate);
    // Answer 0 presses the first button, so the link gets past its confirmation and one scan is
    // requested.
    env.host().alerts().enqueue({0, {}});
    EXPECT_EQ(deliver(env, delegate, "halvane://someone@scan:80/").scans, 1);
}

// Covers links that arrive between the two launch steps. deliver() cannot be used here, since it
// connects to the scan controller that does not exist yet.
TEST(UrlScheme, UrlsArriveBeforeLaunchFinishesWithoutAController) {
    TestHost env;
    AppDelegate delegate(env.host());
    env.host().application().setDelegate(&delegate);
    delegate.applicationWillFinishLaunching();
    // No scan controller yet: nothing to ask about, nothing happens.
    env.host().urlEvents().deliver("halvane://scan");
    env.host().urlEvents().deliver("halvane://setup");
    env.clock().runPending();
    EXPECT_TRUE(env.host().alerts().shown().isEmpty());
}

namespace {

// Alerts whose modal loop delivers more links while each one shows, as a
// page sending a burst of them would.
class BurstAlerts final : public Alerts {
public:
    // Runs inside present(), so whatever it calls happens before the alert that is showing has
    // been answered.
    std::function<void()> whileShowing;
    int shown = 0;

protected:
    // Counts before calling back, so a nested alert would be counted too. Such an alert would run
    // whileShowing again and recurse, which is the growth that UrlScheme has to stop.
    int present(const Alert&, SecureField*) override {
        ++shown;
        if (whileShowing) whileShowing();
        return 1;  // Cancel
    }
};

}  // namespace

// Each scan link would open its alert inside the last one: thousands grow
// the program without bound and overflow its stack.
TEST(UrlScheme, ABurstOfLinksShowsOneConfirmationAndOneLogLine) {
    TestHost env;
    BurstAlerts alerts;
    QStringList log;
    int scans = 0;
    // Only canScan and scan are filled in. present() answers Cancel, so no confirmed action is
    // carried out.
    UrlScheme::Actions actions;
    actions.canScan = [] { return true; };
    actions.scan = [&] { ++scans; };
    UrlScheme scheme(alerts, env.host().application(), actions, [&](const QString& line) { log.append(line); });
    // Sends 500 set-up and 500 scan links in turn, so the guard has to hold across both kinds and
    // not just for a repeat of the link being asked about.
    alerts.whileShowing = [&] {
        for (int i = 0; i < 1000; ++i) scheme.handle(i % 2 ? "halvane://scan" : "halvane://setup");
    };
    // This link opens alert 1, whose callback sends the 1000 others. They return without an alert,
    // and together they leave one log line.
    scheme.handle("halvane://scan");
    EXPECT_EQ(alerts.shown, 1);
    EXPECT_EQ(log.size(), 1);
    EXPECT_TRUE(log.value(0).startsWith("url: ")) << log.value(0).toStdString();

    // Once answered, the next link asks again, and a new burst has its own line.
    scheme.handle("halvane://setup");
    // The count goes from 1 to 2: the guard was lifted when the first alert was answered, and the
    // burst inside this one is dropped again with a single new line.
    EXPECT_EQ(alerts.shown, 2);
    EXPECT_EQ(log.size(), 2);
    EXPECT_EQ(scans, 0);
}
