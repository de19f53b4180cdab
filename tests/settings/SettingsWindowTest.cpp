/*
 * Builds a SettingsWindow on simulated services and checks what it does to its widget, its state,
 * the stored frame and the application's activation policy. A test makes a TestSettings first,
 * then the window from its services, then calls show(), since window() is null until then. Time
 * moves only when the test steps the simulated clock, so refreshes and timers can be counted
 * exactly. The saved frame is checked both through the stored defaults and directly as text.
 */
#include "settings/SettingsWindow.h"

#include "base/SettingsKeys.h"
#include "platform/sim/SimApplication.h"
#include "settings/SettingsView.h"
#include "support/TestSettings.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using Policy = Application::ActivationPolicy;

// Hidden top-level widgets are in Qt's list too, so a second window would be counted even if it
// were never visible.
int settingsWindows() {
    int count = 0;
    for (const QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "settings") ++count;
    return count;
}

// The available geometry leaves out space the desktop reserves, such as a menu bar or dock, so
// this can differ from the centre of the full screen.
QPoint screenCentre(const QWidget& window) { return window.screen()->availableGeometry().center(); }

}  // namespace

TEST(SettingsWindow, ASecondShowRefreshesAndRaisesTheSameWindowOnItsSection) {
    TestSettings s;
    SettingsWindow settings(s.services());
    EXPECT_EQ(settings.window(), nullptr);
    settings.show();
    s.env.clock().runPending();
    QWidget* window = settings.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), "settings");
    EXPECT_EQ(window->windowTitle(), "Halvane");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->minimumSize(), QSize(680, 480));
    EXPECT_EQ(window->maximumSize(), QSize(1000, 1000));
    EXPECT_EQ(s.keychainReads, 1) << "the new state's refresh";

    // A section other than the initial one is chosen, so a state rebuilt or reset by the second
    // show() would be noticed.
    SettingsState* state = settings.state();
    state->setSection(SettingsSection::widgets);
    settings.show();
    s.env.clock().runPending();
    EXPECT_EQ(settings.window(), window);
    EXPECT_EQ(settings.state(), state) << "the state is not rebuilt";
    EXPECT_EQ(settingsWindows(), 1);
    EXPECT_EQ(s.keychainReads, 2) << "one more refresh";
    EXPECT_EQ(state->section(), SettingsSection::widgets);
}

TEST(SettingsWindow, ClosingMakesAnAccessoryAndShowingARegularApplicationAgain) {
    TestSettings s;
    SimApplication& application = s.env.host().application();
    // Starting as an accessory makes the later change to regular attributable to show().
    application.setActivationPolicy(Policy::accessory);
    SettingsWindow settings(s.services());
    settings.show();
    EXPECT_EQ(application.activationPolicy(), Policy::regular);

    QWidget* window = settings.window();
    // The pointer is used again below, so closing must hide the widget and not delete it.
    window->close();
    EXPECT_EQ(application.activationPolicy(), Policy::accessory);
    EXPECT_EQ(settings.window(), window) << "kept while closed";
    EXPECT_FALSE(window->isVisible());

    settings.show();
    EXPECT_EQ(application.activationPolicy(), Policy::regular);
    EXPECT_TRUE(window->isVisible());
    window->close();
    EXPECT_EQ(application.activationPolicy(), Policy::accessory) << "on every close";
}

// The last size comes back and the window is centred whatever the last
// place; a content size past 1000 either way gives the first size back.
TEST(SettingsWindow, OpensCentredAtTheSavedSizeUnlessItWasTooBig) {
    // An empty optional leaves the key unwritten, which is a different case from text that can't
    // be read. The third and fourth numbers of the text are the width and height. Too big in one
    // direction drops both: 1200 by 700 opens at 760 by 580, not 1000 by 700. Too small is raised
    // instead: 300 by 200 opens at 680 by 480.
    struct Case {
        const char* name;
        std::optional<QString> saved;
        QSize opens;
    };
    const Case cases[] = {
        {"nothing saved", std::nullopt, {760, 580}},
        {"900 × 700 in a corner", "0 0 900 700 0 0 1440 875 ", {900, 700}},
        {"1200 wide", "30 40 1200 700 0 0 1440 875 ", {760, 580}},
        {"1100 high", "30 40 800 1100 0 0 1440 875 ", {760, 580}},
        {"at its largest content", "0 0 1000 1000 0 0 1440 1200 ", {1000, 1000}},
        {"smaller than allowed", "0 0 300 200 0 0 1440 875 ", {680, 480}},
        {"unreadable", "wide and tall", {760, 580}},
        {"no size", "10 10 0 700", {760, 580}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSettings s;
        if (c.saved) Settings::settingsWindowFrame.write(s.env.defaults(), *c.saved);
        SettingsWindow settings(s.services());
        settings.show();
        const QWidget& window = *settings.window();
        EXPECT_EQ(window.size(), c.opens);
        // One pixel of slack, both axes together, because integer rectangles round their centre.
        EXPECT_LE((window.frameGeometry().center() - screenCentre(window)).manhattanLength(), 1);
        // For the unreadable texts this parses only if opening replaced what was stored.
        EXPECT_EQ(SettingsWindow::savedFrame(Settings::settingsWindowFrame.read(s.env.defaults(), {}))->size(), c.opens)
            << "saved again as it opened";
    }
}

TEST(SettingsWindow, EveryResizeAndMoveIsSaved) {
    TestSettings s;
    SettingsWindow settings(s.services());
    settings.show();
    QWidget& window = *settings.window();
    window.resize(820, 640);
    // Reads the defaults afresh at each call. The clock isn't stepped in between, so the save must
    // be done when resize() or move() returns.
    const auto saved = [&] {
        return SettingsWindow::savedFrame(Settings::settingsWindowFrame.read(s.env.defaults(), {}));
    };
    EXPECT_EQ(saved()->size(), QSize(820, 640));
    window.move(12, 34);
    EXPECT_EQ(saved()->size(), QSize(820, 640));
    // Compared with geometry() and not with 12, 34: move() places the outer frame, while
    // geometry() leaves the decorations out.
    EXPECT_EQ(saved()->topLeft(), window.geometry().topLeft());
}

TEST(SettingsWindow, TheSavedFrameIsReadOnlyWhenItIsFourNumbersWithASize) {
    // Numbers after the fourth are optional and ignored, and fractions are cut off: 900.75 gives
    // 900.
    EXPECT_EQ(SettingsWindow::savedFrame("12 34 900 700 0 0 1440 900 "), QRect(12, 34, 900, 700));
    EXPECT_EQ(SettingsWindow::savedFrame("12.5 34 900.75 700"), QRect(12, 34, 900, 700));
    // The last two do parse as floating point, but neither fits an integer size.
    for (const QString text : {"", "12 34 900", "a b c d", "0 0 -5 700", "0 0 1e300 700", "0 0 nan 700"})
        EXPECT_EQ(SettingsWindow::savedFrame(text), std::nullopt) << text.toStdString();
    EXPECT_EQ(SettingsWindow::savedFrame(SettingsWindow::frameText({5, 6, 700, 500}, {0, 0, 1440, 900})),
              QRect(5, 6, 700, 500));
}

// Off screen nothing moves: a closed window leaves its previews paused and
// starts no refresh of its own.
TEST(SettingsWindow, AClosedWindowRunsNoTimerAndNoRefresh) {
    TestSettings s;
    SettingsWindow settings(s.services());
    settings.show();
    s.env.clock().advance(4);
    EXPECT_TRUE(settings.state()->preview(SettingsSection::general).isPlaying());
    settings.window()->close();
    // Work still queued at the close gets a second to finish before the count is taken.
    s.env.clock().advance(1);
    const int reads = s.keychainReads;
    s.env.clock().advance(120);
    // An empty schedule also rules out timers longer than the two minutes waited.
    EXPECT_EQ(s.env.clock().scheduledCount(), 0);
    EXPECT_EQ(s.keychainReads, reads);
    for (const SettingsSection section : SettingsSections::all)
        EXPECT_FALSE(settings.state()->preview(section).isPlaying());
}

TEST(SettingsWindow, TheStateLineTellsWhetherItIsOpenItsSizeSectionPolicyAndPreviewStep) {
    TestSettings s;
    SimApplication& application = s.env.host().application();
    application.setActivationPolicy(Policy::accessory);
    // Without a window the policy is still reported, as it comes from the application.
    EXPECT_EQ(SettingsWindow::describe(nullptr, application), (QJsonObject{{"open", false},
                                                                           {"size", QJsonValue::Null},
                                                                           {"section", QJsonValue::Null},
                                                                           {"policy", "accessory"},
                                                                           {"previewStep", QJsonValue::Null}}));
    SettingsWindow settings(s.services());
    settings.show();
    settings.state()->setSection(SettingsSection::lockScreen);
    s.env.clock().advance(1.7);
    EXPECT_EQ(SettingsWindow::describe(&settings, application), (QJsonObject{{"open", true},
                                                                             {"size", QJsonArray{760, 580}},
                                                                             {"section", "lockScreen"},
                                                                             {"policy", "regular"},
                                                                             {"previewStep", 1}}));
    settings.window()->close();
    // The object still exists here, so being open depends on more than a non-null pointer.
    EXPECT_EQ(SettingsWindow::describe(&settings, application)["open"], false);
    EXPECT_EQ(SettingsWindow::describe(&settings, application)["policy"], "accessory");
}
