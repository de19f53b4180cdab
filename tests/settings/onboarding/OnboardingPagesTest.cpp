/*
 * Checks the three first-run pages, basics, face unlock and notifications, and the bold marks in
 * numbered instructions. An OnboardingPage builds one page by its number over a simulated host.
 * The tests change the host's facts or replace a hook in `actions`, let the state read or announce
 * the change, and compare the rows, buttons and badges, which they find by object name. Changing
 * the host alone is not enough: the page follows the state, so a refresh(), a setter or announce()
 * has to come between the change and the check.
 */
#include "settings/onboarding/OnboardingPages.h"

#include "platform/scenario/NotificationStoreBuilder.h"
#include "settings/kit/Badge.h"
#include "settings/kit/Numbered.h"
#include "settings/kit/SettingsKit.h"
#include "settings/onboarding/AskForAccessibility.h"
#include "settings/onboarding/OnboardingBasicsPage.h"
#include "settings/onboarding/OnboardingFacePage.h"
#include "settings/onboarding/OnboardingNotificationsPage.h"
#include "support/TestOnboarding.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace SettingsKit;

namespace {

// The texts of the page's labels and rows, top to bottom (a row by its title).
QStringList textsInOrder(const QWidget& page) {
    // Each text is kept with its top edge, since findChildren() follows the widget tree and not
    // the layout.
    QList<std::pair<int, QString>> found;
    // Measured in the page's coordinates, so that widgets nested at different depths can be
    // compared.
    const auto top = [&page](const QWidget* w) { return w->mapTo(&page, QPoint(0, 0)).y(); };
    // isVisibleTo() asks whether the widget would show if the page did, so hidden rows are left
    // out even when the page itself is not on screen.
    for (const Step* step : page.findChildren<Step*>())
        if (step->isVisibleTo(&page)) found.append({top(step), step->title()});
    for (const QLabel* label : page.findChildren<QLabel*>()) {
        // A row's own labels come with the row, a numbered step's as one text.
        if (qobject_cast<Step*>(label->parentWidget()) || qobject_cast<Numbered*>(label->parentWidget())) continue;
        if (label->isVisibleTo(&page)) found.append({top(label), label->text()});
    }
    for (const Numbered* step : page.findChildren<Numbered*>()) found.append({top(step), step->text()});
    // Compares the heights alone and is stable: texts at the same height stay in the order they
    // were found, rows before labels before numbered steps, so the result doesn't vary between
    // runs.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList texts;
    for (const auto& [y, text] : found) texts.append(text);
    return texts;
}

}  // namespace

// Numbers outside 0 to 2 fall back to the basics page, so an out-of-range stored page, such as 3
// or -1, still gives the window something to show.
TEST(OnboardingPages, TheStoredPageChoosesThePage) {
    const struct {
        int page;
        const char* name;
    } cases[] = {{0, "onboarding.page.basics"},
                 {1, "onboarding.page.face"},
                 {2, "onboarding.page.notifications"},
                 {3, "onboarding.page.basics"},
                 {-1, "onboarding.page.basics"}};
    for (const auto& c : cases) {
        OnboardingPage p(c.page);
        EXPECT_EQ(p.page->objectName(), c.name) << c.page;
    }
}

// The heading, the explanation and the four rows in order with their
// explanations and buttons, nothing granted.
TEST(BasicsPage, RowsInOrderWithTheirTexts) {
    OnboardingPage p(0);
    // The whole list is compared, so an extra visible label fails here as surely as a missing one
    // or a changed order.
    EXPECT_EQ(textsInOrder(*p.page), (QStringList{OnboardingBasicsPage::kTitle, OnboardingBasicsPage::kExplanation,
                                                  "Accessibility (recommended)", "Control Spotify and Music",
                                                  "Music from your browser", "Calendar"}));
    const struct {
        const char* row;
        QString why;
        const char* button;
    } rows[] = {
        {"basics.accessibility", OnboardingBasicsPage::kAccessibilityWhy, "Turn on…"},
        {"basics.players", OnboardingBasicsPage::kPlayersWhy, "Ask"},
        {"basics.browser", OnboardingBasicsPage::kBrowserWhy, "Ask"},
        {"basics.calendar", OnboardingBasicsPage::kCalendarWhy, "Allow…"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(p.why(r.row), r.why) << r.row;
        EXPECT_FALSE(p.step(r.row)->done()) << r.row;
        EXPECT_TRUE(p.shows(r.row)) << r.row;
        EXPECT_EQ(p.button(r.row)->text(), r.button) << r.row;
        // The tick keeps its symbol's name in a "text" property: "circle" while the row is open,
        // "checkmark.circle.fill" once it is done.
        EXPECT_EQ(p.named(QString(r.row) + ".tick")->property("text"), "circle") << r.row;
    }
    EXPECT_TRUE(OnboardingBasicsPage::kBrowserWhy.contains("turn on \"Allow JavaScript from Apple Events\": in"));
}

// "Turn on…" asks for trust with the prompt and, untrusted, opens the
// Accessibility list; the row then shows the instruction until trust is
// granted, and the green tick with the general text after. Already trusted,
// no list opens.
TEST(BasicsPage, TurnOnAsksForTrustAndOpensTheListWhenNotTrusted) {
    for (const bool trustedAlready : {false, true}) {
        OnboardingPage p(0);
        auto& accessibility = p.env.host().accessibility();
        // Set on the host after the page was built and without a refresh, so the page's state
        // doesn't know of it yet.
        accessibility.setTrusted(trustedAlready);
        p.button("basics.accessibility")->click();
        // Trust is requested in both cases; being trusted already spares just the opening of the
        // list.
        EXPECT_EQ(accessibility.trustRequests(), 1) << trustedAlready;
        EXPECT_EQ(p.env.host().workspace().opened(),
                  trustedAlready ? QList<QUrl>{} : QList<QUrl>{QUrl(kAccessibilitySettingsLink)})
            << trustedAlready;
        EXPECT_TRUE(p.state.accessibilityHint());
        // The row goes by the state and not by the host: even when the host is trusted already,
        // the instruction shows until the state is told.
        EXPECT_EQ(p.why("basics.accessibility"), OnboardingBasicsPage::kAccessibilityHint) << trustedAlready;
        // The window's tick finds the answer.
        accessibility.setTrusted(true);
        // Hands the answer to the state directly, in place of the window's tick. The row changes
        // at once, without settle().
        p.state.setAccessibilityAllowed(true);
        EXPECT_TRUE(p.step("basics.accessibility")->done());
        EXPECT_EQ(p.why("basics.accessibility"), OnboardingBasicsPage::kAccessibilityWhy);
        EXPECT_FALSE(p.shows("basics.accessibility"));
        EXPECT_EQ(p.named("basics.accessibility.tick")->property("text"), "checkmark.circle.fill");
    }
}

// "Allow…" goes through the calendar hook with true, then reads the access
// again, granted or not.
TEST(BasicsPage, AllowCalendarGoesThroughTheHookAndRefreshes) {
    for (const bool grant : {true, false}) {
        OnboardingPage p(0);
        QList<bool> asked;
        // Stands in for the real calendar hook and answers before it returns. The status is set
        // before done() is called, because the page reads the access again on the answer and would
        // otherwise still find the old one.
        p.actions.setCalendar = [&](bool on, std::function<void(bool)> done) {
            asked.append(on);
            if (grant) p.env.host().calendarStore().setStatus(CalendarAuthorization::fullAccess);
            done(grant);
        };
        // Taken after the page was built, so that reads made while building it don't count.
        const int reads = p.refreshes;
        p.button("basics.calendar")->click();
        p.settle();
        EXPECT_EQ(asked, QList<bool>{true});
        EXPECT_EQ(p.refreshes, reads + 1) << "refreshed whatever the answer";
        EXPECT_EQ(p.step("basics.calendar")->done(), grant);
        // After a refusal the button stays, so the user can ask again.
        EXPECT_EQ(p.shows("basics.calendar"), !grant);
    }
}

// The face page's rows and badge over the four facts: each button is
// offered only once the row before allows it, the fourth row shows only
// while Accessibility is missing, and "Ready" needs all four.
TEST(FacePage, WhatEachRowOffersOverTheFourFacts) {
    // "Allow…" shows while the camera is missing, "Set up…" needs the camera and no face yet, and
    // "Save…" needs a face and no password. The fifth case has a face but no camera: "Allow…" and
    // "Save…" show together, since saving doesn't depend on the camera.
    const struct {
        bool camera, face, password, trusted;
        bool allow, setUp, save;  // the buttons shown
        const char* badge;
    } cases[] = {
        {false, false, false, false, true, false, false, "Optional"},
        {true, false, false, false, false, true, false, "Optional"},
        {true, true, false, false, false, false, true, "Optional"},
        {true, true, true, false, false, false, false, "Optional"},
        {false, true, false, true, true, false, true, "Optional"},
        {true, true, true, true, false, false, false, "Ready"},
    };
    for (const auto& c : cases) {
        OnboardingPage p(1);
        // The four facts are set first and read together by refresh(); one set after it would not
        // reach the page.
        p.faceEnrolled = c.face;
        p.passwordSaved = c.password;
        p.env.host().form<SimCameraHost>().setPermission(c.camera ? CameraHost::Permission::authorized
                                                                  : CameraHost::Permission::notDetermined);
        p.env.host().accessibility().setTrusted(c.trusted);
        p.state.refresh();
        p.settle();
        const QString facts = QStringLiteral("camera %1 face %2 password %3 trusted %4")
                                  .arg(c.camera)
                                  .arg(c.face)
                                  .arg(c.password)
                                  .arg(c.trusted);
        EXPECT_EQ(p.shows("face.camera"), c.allow) << facts.toStdString();
        EXPECT_EQ(p.shows("face.face"), c.setUp) << facts.toStdString();
        EXPECT_EQ(p.shows("face.password"), c.save) << facts.toStdString();
        EXPECT_EQ(p.step("face.camera")->done(), c.camera) << facts.toStdString();
        EXPECT_EQ(p.step("face.face")->done(), c.face) << facts.toStdString();
        EXPECT_EQ(p.step("face.password")->done(), c.password) << facts.toStdString();
        // The name ending in ".row" is the whole row, which is hidden once trusted. The step
        // inside it is never ticked, because there is no time at which it would show as done.
        EXPECT_EQ(p.shows("face.accessibility.row"), !c.trusted) << facts.toStdString();
        EXPECT_FALSE(p.step("face.accessibility")->done());
        const auto* badge = p.named<Badge>("face.status");
        EXPECT_EQ(badge->text(), c.badge) << facts.toStdString();
        // The colour is tested in both directions: green with "Ready", and not green with
        // "Optional". Wrapping "Ready" in a QString makes this a comparison of texts; two plain
        // literals would compare as pointers.
        EXPECT_EQ(badge->palette().color(QPalette::WindowText) == SettingsKit::green(), c.badge == QString("Ready"))
            << facts.toStdString();
        // The state's own verdict has to agree with the badge in every case.
        EXPECT_EQ(p.state.faceUnlockReady(), c.badge == QString("Ready"));
    }
}

TEST(FacePage, RowsInOrderWithTheirTexts) {
    // Nothing is granted on a new page, so the fourth row, which shows while Accessibility is
    // missing, belongs to the list.
    OnboardingPage p(1);
    EXPECT_EQ(textsInOrder(*p.page),
              (QStringList{"Face unlock", "Optional", OnboardingFacePage::kExplanation, "1. Allow the camera",
                           "2. Set up your face", "3. Save your Mac password", "Accessibility"}));
    EXPECT_EQ(p.why("face.camera"), OnboardingFacePage::kCameraWhy);
    EXPECT_EQ(p.why("face.face"), OnboardingFacePage::kFaceWhy);
    EXPECT_EQ(p.why("face.password"), OnboardingFacePage::kPasswordWhy);
    EXPECT_EQ(p.why("face.accessibility"), OnboardingFacePage::kAccessibilityWhy);
    EXPECT_EQ(p.button("face.camera")->text(), "Allow…");
    p.env.host().form<SimCameraHost>().setPermission(CameraHost::Permission::authorized);
    // Camera and face together bring up "Save…" and hide "Set up…"; button() finds the hidden one
    // as well, so both texts can be read in this one state.
    p.faceEnrolled = true;
    p.state.refresh();
    p.settle();
    EXPECT_EQ(p.button("face.face")->text(), "Set up…");
    EXPECT_EQ(p.button("face.password")->text(), "Save…");
}

// "Allow…" asks the camera only while it is undecided, then reads the state
// again: an undecided camera granted ticks the row; a refused one asks
// nothing and stays open.
TEST(FacePage, AllowTheCameraAsksOnlyWhileUndecided) {
    const struct {
        CameraHost::Permission before;
        int prompts;
        bool done;
    } cases[] = {
        {CameraHost::Permission::notDetermined, 1, true},
        {CameraHost::Permission::denied, 0, false},
    };
    for (const auto& c : cases) {
        OnboardingPage p(1);
        auto& camera = p.env.host().form<SimCameraHost>();
        camera.setPermission(c.before);
        // The simulated user would agree in both cases. The denied camera's row can therefore stay
        // open only because no prompt was shown.
        camera.setPromptAnswer(true);
        p.state.refresh();
        p.settle();
        p.button("face.camera")->click();
        p.settle();
        EXPECT_EQ(camera.prompts(), c.prompts);
        EXPECT_EQ(p.step("face.camera")->done(), c.done);
        // The button stays on a denied camera, although pressing it brings up no prompt.
        EXPECT_EQ(p.shows("face.camera"), !c.done);
    }
}

// "Set up…" starts the enrolment through its hook and reads nothing;
// "Save…" asks for the password through its hook, then refreshes.
TEST(FacePage, SetUpAndSaveGoThroughTheirHooks) {
    OnboardingPage p(1);
    int setUps = 0, saves = 0;
    p.actions.setUpFace = [&] { ++setUps; };
    // The hook saves the password itself, as the flag the page's facts are read from. The tick
    // checked below appears because the page refreshes after the hook returns.
    p.actions.setUnlockPassword = [&] {
        ++saves;
        p.passwordSaved = true;
    };
    p.env.host().form<SimCameraHost>().setPermission(CameraHost::Permission::authorized);
    p.faceEnrolled = true;
    p.state.refresh();
    p.settle();
    // The refresh above is already counted, so a difference after the click comes from the click.
    const int reads = p.refreshes;
    // The button is hidden here, as the face is already enrolled. click() works on a hidden button
    // as long as it is enabled, so the hook can still be tested.
    p.button("face.face")->click();
    p.settle();
    EXPECT_EQ(setUps, 1);
    // The row is not read again on the click: starting the enrolment changes none of the facts
    // yet.
    EXPECT_EQ(p.refreshes, reads);
    p.button("face.password")->click();
    p.settle();
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(p.step("face.password")->done());
    EXPECT_FALSE(p.shows("face.password"));
}

// Accessibility granted while the page shows: the fourth row goes.
TEST(FacePage, TheAccessibilityRowGoesOnceTrusted) {
    OnboardingPage p(1);
    EXPECT_TRUE(p.shows("face.accessibility.row"));
    // Goes through the state's setter, without refresh() or settle(): the page has to follow the
    // state's announcement right away.
    p.state.setAccessibilityAllowed(true);
    EXPECT_FALSE(p.shows("face.accessibility.row"));
}

TEST(NotificationsPage, RowsInOrderWithTheGuideAndTheSteps) {
    OnboardingPage p(2);
    // The steps come out as plain text, without the marks that make parts of them bold and with
    // "&" as itself; the markup is checked further down.
    EXPECT_EQ(textsInOrder(*p.page),
              (QStringList{"Notifications in the notch", "Optional", OnboardingNotificationsPage::kExplanation,
                           "Click Open Full Disk Access below.",
                           "Click + under the list, and enter your Mac password or use Touch ID.",
                           "Choose Applications → Halvane, then Open.",
                           "Check Halvane's switch is on, then click Quit & Reopen (not Later). Halvane restarts and "
                           "this window comes back here."}));
    const QWidget* guide = p.named("notifications.guide");
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->height(), 200);
    EXPECT_EQ(guide->width(), OnboardingPage::kWidth) << "across the page";
    const QWidget* first = p.named("notifications.step.1");
    // The guide is 200 high, so its top plus 200 is its lower edge. The first step has to start
    // below that, or the two would overlap.
    EXPECT_GT(first->mapTo(p.page.get(), QPoint()).y(), guide->mapTo(p.page.get(), QPoint()).y() + 200);
    // The marked runs show bold.
    const struct {
        const char* step;
        const char* html;
    } bold[] = {
        {"notifications.step.1", "Click <b>Open Full Disk Access</b> below."},
        {"notifications.step.2", "Click <b>+</b> under the list"},
        {"notifications.step.3", "Choose <b>Applications → Halvane</b>, then <b>Open</b>."},
        {"notifications.step.4", "then click <b>Quit &amp; Reopen</b> (not Later)"},
    };
    for (const auto& b : bold) {
        const QLabel* label = p.named<Numbered>(b.step)->instructionLabel();
        // Set explicitly, so Qt doesn't guess from the text whether it is HTML. It also means that
        // "&" has to be escaped, as the fourth step shows.
        EXPECT_EQ(label->textFormat(), Qt::RichText);
        EXPECT_TRUE(label->text().contains(QString::fromUtf8(b.html))) << label->text().toStdString();
    }
    EXPECT_EQ(p.named<Numbered>("notifications.step.3")->numberLabel()->text(), "3");
}

// Unreadable store: "Optional" and the button, which switches the
// notifications widget on. Once the store can be read, the next change of
// the state shows "Working" in green and no button.
TEST(NotificationsPage, TheBadgeAndTheButtonFollowTheStore) {
    OnboardingPage p(2);
    QList<bool> switched;
    // Records what was asked for and returns it, as if the switch had taken.
    p.actions.setNotifications = [&](bool on) {
        switched.append(on);
        return on;
    };
    // The pointer is kept across the change below, so the page has to update this badge in place;
    // building a new one would leave the test with a dangling pointer.
    auto* badge = p.named<Badge>("notifications.status");
    EXPECT_EQ(badge->text(), "Optional");
    EXPECT_FALSE(badge->ok());
    ASSERT_TRUE(p.shows("notifications.openFDA"));
    EXPECT_EQ(p.button("notifications.openFDA")->text(), "Open Full Disk Access");
    p.button("notifications.openFDA")->click();
    // One click, one call, and with true: the button turns the widget on and doesn't toggle it.
    EXPECT_EQ(switched, QList<bool>{true});

    auto& database = p.env.host().notificationDatabase();
    QString error;
    // The store is created at the path the simulated host reads from. ASSERT stops the test here
    // if that fails, since the badge could not change without a store.
    ASSERT_TRUE(NotificationStoreBuilder::create(database.path(), &error)) << error.toStdString();
    database.setFullDiskAccess(true);
    // Nothing in the state itself was changed. The announcement alone makes the page look at the
    // store again.
    p.state.announce();
    EXPECT_EQ(badge->text(), "Working");
    EXPECT_EQ(badge->palette().color(QPalette::WindowText), SettingsKit::green());
    EXPECT_FALSE(p.shows("notifications.openFDA"));
}

// The instruction's runs: text between two marks is bold; a lone mark shows
// as written; the marks never show.
TEST(NumberedStep, BoldRuns) {
    using Run = Numbered::Run;
    // Marks are paired from the left. In "a **b** c ** d" the first two enclose "b", and the third
    // finds no partner and stays in the text, which gives "a ", bold "b" and " c ** d". Empty
    // pieces make no run: "**all**" gives one run and not three, and "****" gives none.
    const struct {
        const char* marked;
        QList<Run> runs;
    } cases[] = {
        {"plain", {{"plain", false}}},
        {"**all**", {{"all", true}}},
        {"Click **+** under", {{"Click ", false}, {"+", true}, {" under", false}}},
        {"a **b** c **d**", {{"a ", false}, {"b", true}, {" c ", false}, {"d", true}}},
        {"lone ** mark", {{"lone ** mark", false}}},
        {"a **b** c ** d", {{"a ", false}, {"b", true}, {" c ** d", false}}},
        {"****", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Numbered::runs(c.marked), c.runs) << c.marked;
    // The text of a run is escaped before the bold tags go around it, so "<a>" shows as written
    // while <b> works as markup.
    EXPECT_EQ(Numbered::html({{"<a> & ", false}, {"b", true}}), "&lt;a&gt; &amp; <b>b</b>");
}
