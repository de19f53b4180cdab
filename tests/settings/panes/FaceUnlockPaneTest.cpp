/*
 * Drives the Face Unlock settings pane against a simulated desktop and checks its texts, ticks,
 * stored settings and hook calls. The tests change the simulated camera, the saved face, the saved
 * password or the trust state, or click a control found by object name, then read the widgets
 * back. Queued work has to be run on the test clock before the results of a refresh or of most
 * hooks are checked. The count of keychain reads stands in for the count of refreshes: one refresh
 * adds exactly one read. Hooks are assigned after the view is built, so the pane has to look them
 * up when a control is used.
 */
#include "settings/onboarding/AskForAccessibility.h"
#include "settings/panes/FaceUnlockPane.h"

#include "base/SettingsKeys.h"
#include "platform/session/Secret.h"
#include "platform/sim/SimCameraHost.h"
#include "platform/sim/input/SimAccessibility.h"
#include "settings/SettingsView.h"
#include "settings/kit/Heading.h"
#include "settings/kit/Row.h"
#include "settings/kit/Switch.h"
#include "settings/panes/FaceUnlockStep.h"
#include "support/TestSettings.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using SettingsKit::Heading;
using SettingsKit::Row;
using SettingsKit::Switch;

namespace {

// The settings view showing the Face Unlock section, with hooks the test fills.
struct Shown : ShownSection {
    Shown() : ShownSection(SettingsSection::faceID) {}

    // The lookup's result is dereferenced at once, so this needs a host whose camera is the
    // simulated one.
    SimCameraHost& camera() { return *env.host().simulated<SimCameraHost>(); }
    SimAccessibility& accessibility() { return env.host().accessibility(); }

    // Sets the four facts the checklist ticks off where they live, then
    // refreshes the state as the window does.
    void have(bool camera, bool face, bool password, bool accessibility) {
        // The parameters camera, password and accessibility hide the members of the same names,
        // hence this->. False means denied, a decision already made, and not notDetermined, which
        // the camera prompt test sets up by itself.
        this->camera().setPermission(camera ? CameraHost::Permission::authorized : CameraHost::Permission::denied);
        if (face) {
            // An empty optional from save means success. The sample vector has length one: 0.36 +
            // 0.64 = 1.
            EXPECT_EQ(faces.save({{0.6F, 0.8F}}), std::nullopt);
        } else {
            // Removing is also done when no face was saved, so a call sets the full combination
            // whatever the earlier one left behind.
            faces.remove();
        }
        if (password) {
            EXPECT_TRUE(this->password.save(Secret::fromText("hunter2")));
        } else {
            this->password.remove();
        }
        this->accessibility().setTrusted(accessibility);
        // Comes after all four facts are in place, so the pane is brought up to date with the
        // finished combination and not with a half-changed one.
        state.refresh();
        // Runs what the refresh may have queued, so a caller can read the widgets as soon as this
        // returns.
        env.clock().runPending();
    }

    FaceUnlockStep* line(const QString& name) const { return control<FaceUnlockStep>("faceid.step." + name); }
    // Visibility is judged relative to the pane, which gives the right answer even if no window is
    // on screen. A name that finds no widget counts as not shown.
    bool shows(const QString& name) const {
        const QWidget* widget = control(name);
        return widget && widget->isVisibleTo(view.pane());
    }
    // Must return void because the ASSERT macros leave the function with a bare return. A failed
    // one ends this helper only, and the calling test carries on. The visibility check matters
    // since a hidden button can still be found by its name.
    void click(const QString& name) const {
        auto* button = control<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        ASSERT_TRUE(button->isVisibleTo(view.pane())) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

// Joins the texts of the push buttons below the holder, at any depth, leaving out hidden ones: the
// password row gives "Set…" alone while "Forget" is hidden. The holder itself is not searched, and
// with no buttons the result is empty.
QString buttonsOf(const QWidget& holder) {
    QStringList texts;
    for (const QPushButton* button : holder.findChildren<QPushButton*>())
        if (button->isVisibleTo(&holder)) texts.append(button->text());
    return texts.join(" / ");
}

// The pane top to bottom: the checklist's title, lines ("title [button]" or
// "title ✓") and footer; each heading as shown; each row as
// "title | control (its buttons) | note".
QStringList contents(const SettingsKit::Pane& pane) {
    QStringList shown;
    const QLayout* rows = pane.content()->layout();
    for (int i = 0; i < rows->count(); ++i) {
        const QWidget* widget = rows->itemAt(i)->widget();
        // Layout items such as spacers have no widget and add nothing to the list.
        if (!widget) continue;
        // The checklist is a single item of the pane's layout, so its own layout is walked to list
        // the parts in order. A part that is neither a step nor a label is passed over, as is a
        // null one, since qobject_cast of null gives null.
        if (widget->objectName() == "faceid.setup") {
            const QLayout* lines = widget->layout();
            for (int j = 0; j < lines->count(); ++j) {
                const QWidget* part = lines->itemAt(j)->widget();
                if (const auto* line = qobject_cast<const FaceUnlockStep*>(part))
                    shown.append(line->title() +
                                 (line->isDone() ? QString(" ✓") : " [" + line->button()->text() + "]"));
                else if (const auto* label = qobject_cast<const QLabel*>(part))
                    shown.append(label->text());
            }
        }
        if (const auto* heading = qobject_cast<const Heading*>(widget)) shown.append(heading->text());
        if (const auto* row = qobject_cast<const Row*>(widget)) {
            QString control = row->control()->objectName();
            if (const QString buttons = buttonsOf(*row->control()); !buttons.isEmpty()) control += " (" + buttons + ")";
            // A control that is itself a push button is not found by buttonsOf, which sees only
            // descendants. This adds its text, as in "faceid.check (Check)".
            if (const auto* button = qobject_cast<const QPushButton*>(row->control()))
                control += " (" + button->text() + ")";
            // A row without a note label ends in "-", which keeps it distinct from a row whose
            // note is empty.
            shown.append(row->titleLabel()->text() + " | " + control + " | " +
                         (row->noteLabel() ? row->noteLabel()->text() : "-"));
        }
    }
    return shown;
}

}  // namespace

// Comparing the whole pane as one list makes a missing, extra or moved row fail as surely as a
// changed text. With all four facts false the checklist lines show their buttons, and the face row
// still offers "Scan now" and "Delete" though no face is saved.
TEST(FaceUnlockPane, ShowsTheChecklistHeadingsAndRowsInOrderWithTheirTexts) {
    Shown s;
    ASSERT_NE(qobject_cast<FaceUnlockPane*>(s.view.pane()), nullptr);
    s.have(false, false, false, false);
    EXPECT_EQ(
        contents(*s.view.pane()),
        (QStringList{
            "Setup",
            "Camera access [Allow…]",
            "Your face is set up [Set up…]",
            "Unlock password saved [Set…]",
            "Accessibility allowed [Open…]",
            "Until every line is ticked, a face match falls back to Touch ID.",
            "UNLOCK",
            "Unlock with Face | faceid.unlock | Types your saved password on the lock screen when your face matches. "
            "A convenience, weaker than your password or Touch ID: an ordinary camera can't tell a face from a good "
            "fake. Off until you turn it on.",
            "Require a blink | faceid.blink | On, you blink once after your face is recognised, so a printed photo "
            "can't unlock your Mac. Off is quicker but easier to fool.",
            "Scan when the screen locks | faceid.scanOnLock | Off means locking your Mac never starts a face scan; "
            "Touch ID and your password work as usual.",
            "PASSWORD AND FACE",
            "Your face | faceid.face (Set up… / Scan now / Delete) | Stored on this Mac as a set of numbers. No "
            "images are kept.",
            "Unlock password | faceid.password (Set…) | Not set. Without one a face match falls back to Touch ID.",
            "Check unlock setup | faceid.check (Check) | Reads the password once and checks permissions, so any "
            "Keychain prompt appears now rather than on the lock screen.",
            "LID CLOSED",
            "Use iPhone camera when the lid is closed | faceid.iPhoneCamera | With the lid shut the built-in camera "
            "can't see you. Continuity Camera uses the iPhone's back camera instead.",
        }));
}

// Each line follows its own fact: ticked with no button when done, the ring
// and its button when not; the footer says "All set." only when all four are.
TEST(FaceUnlockPane, TheChecklistTicksEachLineByItsFactAndTheFooterOnlyWhenAllFourAre) {
    Shown s;
    const QStringList names{"camera", "face", "password", "accessibility"};
    // Counts through all 16 combinations, bit i standing for names[i]: 5 is binary 0101, so camera
    // and password are true, face and accessibility false. One pane serves the whole loop, so
    // lines must also lose their ticks: going from 3 to 4 unticks camera and face and ticks
    // password.
    for (int facts = 0; facts < 16; ++facts) {
        const auto has = [facts](int i) { return (facts & (1 << i)) != 0; };
        s.have(has(0), has(1), has(2), has(3));
        for (int i = 0; i < 4; ++i) {
            const FaceUnlockStep* line = s.line(names[i]);
            ASSERT_NE(line, nullptr) << names[i].toStdString();
            EXPECT_EQ(line->isDone(), has(i)) << facts << " " << names[i].toStdString();
            EXPECT_EQ(line->symbol(), has(i) ? "checkmark.circle.fill" : "circle");
            EXPECT_EQ(s.shows("faceid.step." + names[i] + ".button"), !has(i)) << facts << names[i].toStdString();
        }
        // 15 has all four bits set, so it is the only combination that may show the finished
        // footer.
        EXPECT_EQ(s.control<QLabel>("faceid.footer")->text(),
                  facts == 15 ? FaceUnlockPane::kAllSet : FaceUnlockPane::kNotAllSet)
            << facts;
    }
}

// "Allow…" asks the desktop only while the camera is undecided, and ticks the
// line once the answer is back; a refusal made before asks nothing and
// leaves it unticked.
TEST(FaceUnlockPane, AllowAsksForTheCameraOnlyWhileUndecidedThenRefreshes) {
    // The denied and restricted cases keep a ready answer of true on purpose: a prompt made by
    // mistake would raise the count above 0 and could tick the line, failing the test.
    const struct {
        CameraHost::Permission before;
        bool answer;
        int prompts;
        bool ticked;
    } cases[] = {
        {CameraHost::Permission::notDetermined, true, 1, true},
        {CameraHost::Permission::notDetermined, false, 1, false},
        {CameraHost::Permission::denied, true, 0, false},
        {CameraHost::Permission::restricted, true, 0, false},
    };
    for (const auto& c : cases) {
        Shown s;
        s.camera().setPermission(c.before);
        s.camera().setPromptAnswer(c.answer);
        // The permission was changed directly in the simulated host, so the pane is refreshed
        // before the click. All four starting permissions must then read as not done.
        s.state.refresh();
        s.env.clock().runPending();
        ASSERT_FALSE(s.line("camera")->isDone());
        // Taken after the set-up refresh, so that only a read caused by the click is counted. One
        // is expected in the denied and restricted cases too, where nothing is asked.
        const int reads = s.keychainReads;
        s.click("faceid.step.camera.button");
        s.env.clock().runPending();
        EXPECT_EQ(s.camera().prompts(), c.prompts) << int(c.before);
        EXPECT_EQ(s.line("camera")->isDone(), c.ticked) << int(c.before);
        EXPECT_EQ(s.keychainReads, reads + 1) << "refreshed after the answer";
    }
}

// The other three lines: the face set-up (no refresh: a new face arrives
// through the state's own observer), the password dialog then a refresh,
// and Accessibility asked with the prompt, its list opened while untrusted.
TEST(FaceUnlockPane, TheOtherLinesCallTheirHooksOrAskForAccessibility) {
    Shown s;
    // Only the camera is granted, which leaves the buttons of the other three lines visible, as
    // click requires.
    s.have(true, false, false, false);
    QStringList calls;
    s.actions.setUpFace = [&] { calls.append("setUpFace"); };
    s.actions.setUnlockPassword = [&] {
        calls.append("setUnlockPassword");
        // The hook does the dialog's part by saving a password. The refresh after it is what lets
        // the line show its tick.
        ASSERT_TRUE(s.password.save(Secret::fromText("hunter2")));
    };

    // One baseline serves both clicks: the face button must leave the count as it is, and the
    // password button must then raise it by one.
    int reads = s.keychainReads;
    s.click("faceid.step.face.button");
    s.env.clock().runPending();
    EXPECT_EQ(calls, QStringList{"setUpFace"});
    EXPECT_EQ(s.keychainReads, reads) << "no refresh";

    s.click("faceid.step.password.button");
    s.env.clock().runPending();
    EXPECT_EQ(calls, (QStringList{"setUpFace", "setUnlockPassword"}));
    EXPECT_EQ(s.keychainReads, reads + 1);
    EXPECT_TRUE(s.line("password")->isDone());

    s.click("faceid.step.accessibility.button");
    // Checked without running the clock, so both the trust request and the opening of the settings
    // list have to happen during the click itself.
    EXPECT_EQ(s.accessibility().trustRequests(), 1);
    EXPECT_EQ(s.env.host().workspace().opened(), QList<QUrl>{QUrl(kAccessibilitySettingsLink)});
}

TEST(FaceUnlockPane, AccessibilityTrustedAtTheAskOpensNothing) {
    Shown s;
    // Trust is granted without a refresh, so the pane still shows the line as open with its button
    // visible. The click therefore meets a desktop that already trusts the app.
    s.accessibility().setTrusted(true);
    s.click("faceid.step.accessibility.button");
    EXPECT_EQ(s.accessibility().trustRequests(), 1);
    EXPECT_TRUE(s.env.host().workspace().opened().isEmpty());
}

// The three face-unlock switches write their own settings and nothing else;
// the blink and the scan on lock read on when never written, face unlock off.
TEST(FaceUnlockPane, TheFaceUnlockSwitchesReadAndWriteTheirSettingsOnly) {
    // Here fresh is what the switch shows while its setting has never been written.
    const struct {
        const char* name;
        Settings::Key<bool> key;
        bool fresh;
    } cases[] = {
        {"faceid.unlock", Settings::faceUnlockEnabled, false},
        {"faceid.blink", Settings::faceRequireBlink, true},
        {"faceid.scanOnLock", Settings::scanOnLock, true},
    };
    // Includes the iPhone camera setting, which has no case of its own here, so a stray write to
    // it is caught as well.
    const Settings::Key<bool> keys[] = {Settings::faceUnlockEnabled, Settings::faceRequireBlink, Settings::scanOnLock,
                                        Settings::useIPhoneCamera};
    for (const auto& c : cases) {
        // A new view for each case starts with none of these settings stored, which the check for
        // nullopt below depends on.
        Shown s;
        int hooks = 0;
        s.actions.setIPhoneCamera = [&](bool) { ++hooks; };
        s.actions.setUnlockPassword = [&] { ++hooks; };
        s.actions.forgetUnlockPassword = [&] { ++hooks; };
        Switch* control = s.control<Switch>(c.name);
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(control->isChecked(), c.fresh) << c.name;

        QTest::mouseClick(control, Qt::LeftButton);
        EXPECT_EQ(c.key.value(s.env.defaults()), std::optional<bool>(!c.fresh)) << c.name;
        EXPECT_EQ(control->isChecked(), !c.fresh) << c.name;
        for (const auto& other : keys) {
            // Compares the names as text, not as pointers, to skip the setting under test.
            if (QLatin1StringView(other.name) == QLatin1StringView(c.key.name)) continue;
            // An unwritten setting reads as nullopt, so writing even its default value would be
            // noticed.
            EXPECT_EQ(other.value(s.env.defaults()), std::nullopt) << c.name << " wrote " << other.name;
        }
        EXPECT_EQ(hooks, 0) << c.name;

        // Changed elsewhere, shown at the next redraw.
        c.key.write(s.env.defaults(), c.fresh);
        // The write went straight to the settings store, so the state is told to announce before
        // the switch is read again.
        s.state.announce();
        EXPECT_EQ(control->isChecked(), c.fresh) << c.name;
    }
}

// The iPhone camera goes through its hook (which stores the setting and
// places the islands), then the state refreshes; a hook that stores nothing
// leaves the switch as the setting reads.
TEST(FaceUnlockPane, TheIPhoneCameraSwitchGoesThroughItsHookThenRefreshes) {
    Shown s;
    Switch* control = s.control<Switch>("faceid.iPhoneCamera");
    EXPECT_FALSE(control->isChecked());
    QList<bool> asked;
    s.actions.setIPhoneCamera = [&](bool on) {
        asked.append(on);
        Settings::useIPhoneCamera.write(s.env.defaults(), on);
    };
    const int reads = s.keychainReads;
    QTest::mouseClick(control, Qt::LeftButton);
    s.env.clock().runPending();
    EXPECT_EQ(asked, QList<bool>{true});
    EXPECT_TRUE(control->isChecked());
    EXPECT_EQ(s.keychainReads, reads + 1);

    // This hook records the request but stores nothing. The switch is on, so the click asks for
    // false, while the setting still reads true and the switch has to come back on.
    s.actions.setIPhoneCamera = [&](bool on) { asked.append(on); };
    QTest::mouseClick(control, Qt::LeftButton);
    s.env.clock().runPending();
    EXPECT_EQ(asked, (QList<bool>{true, false}));
    EXPECT_TRUE(control->isChecked()) << "as the setting still reads";
}

// Without a password only "Set…" and the fallback note; with one "Replace…",
// "Forget" and the Keychain note. Saving turns face unlock on and
// forgetting off, inside the hooks; the refresh after each shows it.
TEST(FaceUnlockPane, ThePasswordRowFollowsTheSavedPassword) {
    Shown s;
    // Sums up the row as one string, such as "Replace… / Forget | " and the note. "Forget" is a
    // fixed word added when its button is visible; the other texts are read from the widgets.
    const auto row = [&s] {
        return s.control<QPushButton>("faceid.password.set")->text() +
               (s.shows("faceid.password.forget") ? " / Forget" : "") + " | " +
               s.control<QLabel>("faceid.password.note")->text();
    };
    EXPECT_EQ(row(), "Set… | " + FaceUnlockPane::kNoPasswordNote);

    QStringList calls;
    s.actions.setUnlockPassword = [&] {
        calls.append("set");
        ASSERT_TRUE(s.password.save(Secret::fromText("hunter2")));
        Settings::faceUnlockEnabled.write(s.env.defaults(), true);
    };
    s.actions.forgetUnlockPassword = [&] {
        calls.append("forget");
        s.password.remove();
        Settings::faceUnlockEnabled.write(s.env.defaults(), false);
    };
    s.click("faceid.password.set");
    s.env.clock().runPending();
    EXPECT_EQ(row(), "Replace… / Forget | " + FaceUnlockPane::kPasswordNote);
    EXPECT_TRUE(s.control<Switch>("faceid.unlock")->isChecked());

    // Runs with a password already saved, so the hook's save has to succeed over an existing one.
    s.click("faceid.password.set");
    s.env.clock().runPending();
    EXPECT_EQ(calls, (QStringList{"set", "set"})) << "Replace… runs the same dialog";

    s.click("faceid.password.forget");
    s.env.clock().runPending();
    EXPECT_EQ(calls, (QStringList{"set", "set", "forget"}));
    EXPECT_EQ(row(), "Set… | " + FaceUnlockPane::kNoPasswordNote);
    EXPECT_FALSE(s.control<Switch>("faceid.unlock")->isChecked());
}

// "Set up…", "Scan now", "Delete" and "Check" call their hooks and refresh
// nothing themselves.
TEST(FaceUnlockPane, TheFaceButtonsAndCheckCallTheirHooksWithoutARefresh) {
    const struct {
        const char* name;
        // A pointer to member lets the one loop install and replace a different hook for each
        // button.
        SettingsActions::Action SettingsActions::*hook;
    } cases[] = {
        {"faceid.face.setUp", &SettingsActions::setUpFace},
        {"faceid.face.scan", &SettingsActions::scanNow},
        {"faceid.face.delete", &SettingsActions::deleteFace},
        {"faceid.check", &SettingsActions::checkUnlockSetup},
    };
    Shown s;
    for (const auto& c : cases) {
        int calls = 0;
        s.actions.*c.hook = [&] { ++calls; };
        const int reads = s.keychainReads;
        s.click(c.name);
        s.env.clock().runPending();
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(s.keychainReads, reads) << c.name;
        // The counting hook holds a reference to calls, which ends with this pass. The view lives
        // on through the loop, so an empty hook takes its place.
        s.actions.*c.hook = [] {};
    }
}
