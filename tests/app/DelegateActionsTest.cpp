/*
 * Runs the delegate's menu actions after a launch and checks what the user is told and what is
 * stored. A test prepares the simulated keychain, account, permissions and running programs,
 * queues the answers a dialog will get, calls one action, and then reads the alerts shown, the
 * settings and the keychain. Answers have to be queued before the action, because the dialogs are
 * answered inside the call. Some actions finish in a queued task, so their results appear only
 * after the clock has run the pending work.
 */
#include "app/AppDelegate.h"
#include "face/FaceSubsystem.h"
#include "media/MediaSubsystem.h"

#include "base/SettingsKeys.h"
#include "face/ScanController.h"
#include "face/UnlockPassword.h"
#include "media/sources/BrowserSource.h"
#include "platform/Alerts.h"
#include "platform/Application.h"
#include "platform/NotificationCenter.h"
#include "platform/input/Accessibility.h"
#include "platform/session/Keychain.h"
#include "platform/session/LocalDirectory.h"
#include "platform/workspace/RunningApplications.h"
#include "support/TestHost.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Launches and then forgets the alerts launch itself has shown, so that in each test the first
// alert in the list is the action's own.
void launch(TestHost& env, AppDelegate& delegate) {
    env.host().application().setDelegate(&delegate);
    env.host().application().finishLaunching();
    env.clock().runPending();
    env.host().alerts().clearShown();
}

// Follows the four lines when the password, Accessibility or keystroke permission is missing,
// whichever it is; face unlock being off does not bring it up. It begins with the blank line that
// separates it from the list. The texts are compared in full, so a change of wording in the
// program has to be made here too.
const QString kHelp = QStringLiteral(
    "\n\nIn System Settings → Privacy & Security → Accessibility, turn Halvane on. After a rebuild, remove it with − "
    "and add it again, then run this check once more.");

const QString kPasswordInformative = QStringLiteral(
    "Enter your Mac login password. It's checked against your account, saved in your Keychain, and typed into the "
    "lock screen only when your face matches. A good face match alone will then unlock this Mac — use Forget unlock "
    "password to turn that off.");

// The item is found by service and current account. Saving, reading and the attribute checks all
// go through this one query, so they speak of the same item.
Keychain::Query unlockQuery(TestHost& env) {
    return {UnlockPassword::kService, env.host().localDirectory().currentUser()};
}

// Puts a password into the keychain directly, without the dialog and its check against the
// account. It returns void because the assertion inside leaves the function with a plain return; a
// failure here ends the helper, not the calling test.
void savePassword(TestHost& env, const QString& password) {
    ASSERT_TRUE(env.host().keychain().save(unlockQuery(env), "Halvane unlock password", Secret::fromText(password),
                                           UnlockPassword::signatureAccess()));
}

// An item that is missing or can't be read gives no value, which keeps it apart from an empty
// password.
std::optional<QString> savedPassword(TestHost& env) {
    const auto secret = env.host().keychain().read(unlockQuery(env), false);
    if (!secret) return std::nullopt;
    return QString::fromUtf8(secret->data(), secret->size());
}

}  // namespace

// The first three lines decide between ready and not ready. The fourth only reports the setting:
// off is marked with a dash instead of a cross, and the title still says ready.
TEST(DelegateActions, CheckUnlockSetupListsFourLinesAndHelpsOnlyWhenSomethingIsMissing) {
    const struct {
        const char* what;
        bool password, trusted, canPost;
        // Invalid leaves the setting untouched, which reads as off; so does "yes", since only a
        // true Boolean counts as on.
        QVariant faceUnlock;
        QString message;
        QString informative;
    } cases[] = {
        {"everything, face unlock on", true, true, true, true, "Face unlock is ready",
         "✓ Password readable from Keychain\n✓ Accessibility allowed\n✓ Can type on the lock screen\n"
         "✓ Unlock with Face is on"},
        {"everything, face unlock off", true, true, true, false, "Face unlock is ready",
         "✓ Password readable from Keychain\n✓ Accessibility allowed\n✓ Can type on the lock screen\n"
         "– Unlock with Face is off"},
        {"face unlock setting not a Boolean", true, true, true, "yes", "Face unlock is ready",
         "✓ Password readable from Keychain\n✓ Accessibility allowed\n✓ Can type on the lock screen\n"
         "– Unlock with Face is off"},
        {"only Accessibility missing", true, false, true, true, "Face unlock isn't ready yet",
         "✓ Password readable from Keychain\n✗ Accessibility not allowed\n✓ Can type on the lock screen\n"
         "✓ Unlock with Face is on" +
             kHelp},
        {"only keystrokes missing",
         true,
         true,
         false,
         {},
         "Face unlock isn't ready yet",
         "✓ Password readable from Keychain\n✓ Accessibility allowed\n✗ Keystroke permission missing\n"
         "– Unlock with Face is off" +
             kHelp},
        {"no password", false, true, true, true, "Face unlock isn't ready yet",
         "✗ No password, or Keychain access denied\n✓ Accessibility allowed\n✓ Can type on the lock screen\n"
         "✓ Unlock with Face is on" +
             kHelp},
        {"nothing",
         false,
         false,
         false,
         {},
         "Face unlock isn't ready yet",
         "✗ No password, or Keychain access denied\n✗ Accessibility not allowed\n✗ Keystroke permission missing\n"
         "– Unlock with Face is off" +
             kHelp},
    };
    for (const auto& c : cases) {
        TestHost env;
        AppDelegate delegate(env.host());
        launch(env, delegate);
        // The state is set after launch, so the check must read it at the moment it is called.
        if (c.password) savePassword(env, "hunter2");
        env.host().accessibility().setTrusted(c.trusted);
        env.host().accessibility().setCanPostEvents(c.canPost);
        if (c.faceUnlock.isValid()) env.defaults().set(Settings::faceUnlockEnabled.text(), c.faceUnlock);
        // Launch may have activated the program already, so only the increase by one is checked.
        const int activations = env.host().application().activations();

        delegate.face().checkUnlockSetup();

        // Must stop the test when it fails, since front() below needs a list that isn't empty.
        ASSERT_EQ(env.host().alerts().shown().size(), 1) << c.what;
        const Alert& alert = env.host().alerts().shown().front();
        EXPECT_EQ(alert.message, c.message) << c.what;
        EXPECT_EQ(alert.informative, c.informative) << c.what;
        EXPECT_TRUE(alert.buttons.isEmpty()) << c.what << ": the one default button";
        EXPECT_EQ(env.host().application().activations(), activations + 1) << c.what;
    }
}

// The password is there, only reading it is denied, and the user sees the same line as for a
// missing one. The denial is switched on after saving, to leave the saving itself unaffected.
TEST(DelegateActions, CheckUnlockSetupCountsADeniedKeychainAsNoPassword) {
    TestHost env;
    AppDelegate delegate(env.host());
    launch(env, delegate);
    savePassword(env, "hunter2");
    env.host().keychain().setDeniesReads(true);
    delegate.face().checkUnlockSetup();
    EXPECT_TRUE(
        env.host().alerts().shown().front().informative.startsWith("✗ No password, or Keychain access denied\n"));
}

// The whole successful path in one call: dialog, check against the account, saving, switching face
// unlock on, asking for the permissions, and the setup check with its own alert.
TEST(DelegateActions, SetUnlockPasswordSavesACheckedPasswordAndRunsTheCheck) {
    TestHost env;
    AppDelegate delegate(env.host());
    launch(env, delegate);
    env.host().localDirectory().setPassword("correct horse");
    env.host().accessibility().setTrusted(true);
    env.host().accessibility().setCanPostEvents(true);
    // The answer is the index of the button and the text typed: 0 is Save, the first of the two
    // buttons, and 1 would be Cancel.
    env.host().alerts().enqueue({0, "correct horse"});

    delegate.face().setUnlockPassword();

    const auto& shown = env.host().alerts().shown();
    // Two alerts, the dialog and then the check's result. The list is indexed below, so the count
    // has to hold.
    ASSERT_EQ(shown.size(), 2);
    const Alert& dialog = shown[0];
    EXPECT_EQ(dialog.message, "Set unlock password");
    EXPECT_EQ(dialog.informative, kPasswordInformative);
    EXPECT_EQ(dialog.buttons, (QStringList{"Save", "Cancel"}));
    EXPECT_TRUE(dialog.hasSecureField);
    EXPECT_EQ(dialog.fieldPlaceholder, "Mac login password");
    EXPECT_EQ(dialog.fieldSize, QSizeF(260, 24));

    EXPECT_EQ(savedPassword(env), "correct horse");
    const auto attributes = env.host().keychain().attributes(unlockQuery(env));
    ASSERT_TRUE(attributes.has_value());
    EXPECT_EQ(attributes->label, "Halvane unlock password");
    // Equality with this access value also shows that the item isn't saved with some wider or
    // missing access.
    EXPECT_EQ(attributes->access, Keychain::Access{"Halvane unlock password"}) << "trusting only this application";
    EXPECT_EQ(unlockQuery(env).service, "com.halvane.app.unlock");
    EXPECT_EQ(unlockQuery(env).account, env.host().localDirectory().currentUser());

    EXPECT_EQ(env.defaults().boolValue(Settings::faceUnlockEnabled.text()), true);
    // Each permission is requested exactly once, even though both are already granted here.
    EXPECT_EQ(env.host().accessibility().trustRequests(), 1);
    EXPECT_EQ(env.host().accessibility().postEventRequests(), 1);
    EXPECT_EQ(shown[1].message, "Face unlock is ready") << "the check's alert follows at once";
    EXPECT_EQ(shown[1].informative,
              "✓ Password readable from Keychain\n✓ Accessibility allowed\n✓ Can type on the lock screen\n"
              "✓ Unlock with Face is on");
}

// Neither permission is given here. The password is saved and the setting stays on regardless;
// only the alert that follows tells the user that something is still missing.
TEST(DelegateActions, SetUnlockPasswordTurnsFaceUnlockOnEvenWhenAccessibilityIsThenDenied) {
    TestHost env;
    AppDelegate delegate(env.host());
    launch(env, delegate);
    env.host().localDirectory().setPassword("pw");
    env.host().alerts().enqueue({0, "pw"});
    delegate.face().setUnlockPassword();
    EXPECT_EQ(env.defaults().boolValue(Settings::faceUnlockEnabled.text()), true);
    ASSERT_EQ(env.host().alerts().shown().size(), 2);
    EXPECT_EQ(env.host().alerts().shown()[1].message, "Face unlock isn't ready yet");
}

// Every way the dialog can end without a saved password, each run with the face unlock setting
// unset, false and true: 6 cases times 3 make 18 runs. A failure must neither turn the setting on
// nor off, nor write it where it was unset.
TEST(DelegateActions, SetUnlockPasswordFailuresSaveNothing) {
    const struct {
        const char* what;
        // The button decides first: with 1 the typed text is ignored, even when it is the right
        // password.
        int button;
        QString typed;
        std::optional<QString> configured;  // the account's password; none: no check can be made
        bool keychainRefuses;
        // Cancelling stays silent, so its list is empty; a failure gives exactly one message.
        QStringList followUp;  // messages after the dialog
    } cases[] = {
        {"cancelled", 1, "correct", "correct", false, {}},
        {"cancelled with nothing typed", 1, "", "correct", false, {}},
        {"wrong password", 0, "wrong", "correct", false, {"That isn't your Mac login password"}},
        {"empty password", 0, "", "correct", false, {"That isn't your Mac login password"}},
        {"no directory to check against", 0, "anything", std::nullopt, false, {"That isn't your Mac login password"}},
        {"keychain refuses", 0, "correct", "correct", true, {"Couldn't save to the Keychain"}},
    };
    for (const auto& c : cases) {
        for (const QVariant& before : {QVariant(), QVariant(false), QVariant(true)}) {
            TestHost env;
            AppDelegate delegate(env.host());
            launch(env, delegate);
            // Without a configured password the directory can confirm nothing, and that must count
            // as a wrong password and not as a pass.
            if (c.configured) env.host().localDirectory().setPassword(*c.configured);
            env.host().keychain().setRefusesWrites(c.keychainRefuses);
            if (before.isValid()) env.defaults().set(Settings::faceUnlockEnabled.text(), before);
            env.host().alerts().enqueue({c.button, c.typed});

            delegate.face().setUnlockPassword();

            QStringList messages;
            // Skips the first alert, the dialog itself; what is left must tell the user that
            // nothing was saved.
            for (const auto& alert : env.host().alerts().shown().mid(1)) {
                messages.append(alert.message);
                EXPECT_EQ(alert.informative, "Nothing was saved.") << c.what;
            }
            EXPECT_EQ(messages, c.followUp) << c.what;
            EXPECT_EQ(savedPassword(env), std::nullopt) << c.what;
            // Compares the raw stored value and not its Boolean reading, so an unset setting that
            // became false would be noticed.
            EXPECT_EQ(env.defaults().object(Settings::faceUnlockEnabled.text()), before)
                << c.what << ": left as it was";
            // The permissions are asked for only after a password has been saved, so a failed
            // attempt brings up no system prompt.
            EXPECT_EQ(env.host().accessibility().trustRequests(), 0) << c.what;
        }
    }
}

// Settings and keychain are kept in files for this test, so that what the program stores lies
// under the home folder and can be searched together with the log.
TEST(DelegateActions, ThePasswordNeverReachesTheLogOrAnyFile) {
    TestHost::Options options;
    options.defaultsInFile = true;
    options.keychainInFile = true;
    TestHost env(options);
    env.host().accessibility().setTrusted(true);  // so that launch logs the key tap's outcome
    AppDelegate delegate(env.host());
    launch(env, delegate);
    // The ä makes the UTF-8 and Latin-1 forms differ, so searching for both is not the same search
    // twice, and the text is unusual enough not to turn up by chance.
    const QString password = QStringLiteral("Zq7-unique-login-pässword");
    env.host().localDirectory().setPassword(password);

    // The rejected entry contains the real password, so a program that wrote down failed attempts
    // would be caught by the same search.
    env.host().alerts().enqueue({0, "wrong-" + password});  // a wrong one first
    delegate.face().setUnlockPassword();
    env.host().alerts().enqueue({0, password});
    delegate.face().setUnlockPassword();
    delegate.face().checkUnlockSetup();
    // Without a saved password the search below would find nothing and prove nothing, so the test
    // stops here if saving failed.
    ASSERT_EQ(savedPassword(env), password) << "saved, and readable through the keychain";

    // Nothing the program wrote holds the password in any common encoding.
    const QList<QByteArray> forms{password.toUtf8(), password.toLatin1(),
                                  QByteArray(reinterpret_cast<const char*>(password.utf16()), password.size() * 2),
                                  password.toUtf8().toBase64(), password.toUtf8().toHex()};
    int files = 0;
    // Hidden and system files are asked for explicitly, because the iterator would otherwise pass
    // over them, and all folders below the home are entered.
    QDirIterator it(env.home(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // A file that can't be opened would read as empty and seem to pass, so it ends the test
        // instead.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray content = file.readAll();
        ++files;
        for (const auto& form : forms) EXPECT_FALSE(content.contains(form)) << path.toStdString();
    }
    EXPECT_GE(files, 3) << "the log, the settings and the keychain's files were looked at";
    // The loop over the log lines checks nothing when there are none, so the log must have
    // something in it.
    EXPECT_FALSE(env.logLines().isEmpty());
    for (const auto& line : env.logLines()) EXPECT_FALSE(line.contains(password)) << line.toStdString();
    for (const auto& alert : env.host().alerts().shown()) {
        EXPECT_FALSE(alert.message.contains(password));
        EXPECT_FALSE(alert.informative.contains(password));
    }
}

// The result and the message are the same whether or not a password was stored, so deleting an
// absent item must not be reported as an error.
TEST(DelegateActions, ForgetUnlockPasswordDeletesItAndSaysSoEvenWhenThereWasNone) {
    for (const bool saved : {true, false}) {
        TestHost env;
        AppDelegate delegate(env.host());
        launch(env, delegate);
        if (saved) savePassword(env, "hunter2");
        // Turned on first, so that false afterwards is the work of the action and not the default.
        env.defaults().set(Settings::faceUnlockEnabled.text(), true);

        delegate.face().forgetUnlockPassword();

        EXPECT_EQ(savedPassword(env), std::nullopt);
        EXPECT_EQ(env.defaults().boolValue(Settings::faceUnlockEnabled.text()), false);
        ASSERT_EQ(env.host().alerts().shown().size(), 1);
        EXPECT_EQ(env.host().alerts().shown().front().message, "Unlock password deleted");
        EXPECT_EQ(env.host().alerts().shown().front().informative,
                  "It's removed from your Keychain. Face scans go back to asking for Touch ID.");
    }
}

TEST(DelegateActions, ShowBatteryAlertsOnlyWhenNoHeadphoneBatteryIsFound) {
    TestHost env;
    AppDelegate delegate(env.host());
    launch(env, delegate);

    // The call only queues its work: no alert yet, and the first one once the pending task has
    // run.
    delegate.showBattery();
    EXPECT_TRUE(env.host().alerts().shown().isEmpty()) << "the answer comes in a task";
    env.clock().runPending();
    ASSERT_EQ(env.host().alerts().shown().size(), 1);
    EXPECT_EQ(env.host().alerts().shown().front().message, "No headphone battery to show");
    EXPECT_EQ(env.host().alerts().shown().front().informative,
              "macOS only reports these while the headphones are connected. Connect them and try again.");

    // Wired headphones report no battery either.
    delegate.model().setWired(BatteryReading{"EarPods", std::nullopt, std::nullopt, std::nullopt});
    // The reading has a name but none of the three levels, which must count as nothing to show;
    // the number of alerts therefore goes from 1 to 2.
    delegate.showBattery();
    env.clock().runPending();
    EXPECT_EQ(env.host().alerts().shown().size(), 2);

    // The model's reading and the simulated system report agree on 80, 75 and 60 percent, so the
    // outcome is the same whether the answer comes from what is known or from a new report.
    delegate.model().setBattery(BatteryReading{"AirPods Pro", 80, 75, 60});
    env.host().bluetoothReport().setScript(
        {R"({"SPBluetoothDataType": [{"device_connected": [{"AirPods Pro": {"device_batteryLevelLeft": "80%",
            "device_batteryLevelRight": "75%", "device_batteryLevelCase": "60%"}}]}]})",
         0, false});
    delegate.showBattery();
    env.clock().runPending();
    // The number of alerts stays at 2, and the card is up as soon as the task has run.
    EXPECT_EQ(env.host().alerts().shown().size(), 2) << "found: the card shows, no alert";
    EXPECT_TRUE(delegate.model().showsBattery());
    // The card goes away by itself after about four seconds; the extra hundredth puts the check
    // just past that moment.
    env.clock().advance(4.01);
    EXPECT_FALSE(delegate.model().showsBattery());
}

// Three actions are queued and the delegate is destroyed before any of them runs. Their tasks must
// notice that it is gone and neither touch it nor show an alert.
TEST(DelegateActions, ActionsWaitingForAControllerDoNothingOnceTheDelegateIsGone) {
    TestHost env;
    auto delegate = std::make_unique<AppDelegate>(env.host());
    launch(env, *delegate);
    delegate->showBattery();
    delegate->scan();
    delegate->setUp();
    delegate.reset();
    env.clock().runPending();
    EXPECT_TRUE(env.host().alerts().shown().isEmpty());
}

// Deleting a face covers the file, the keychain item and the count of failed scans, and then tells
// observers. The action depends on the scan controller, so before launch it must leave everything
// alone.
TEST(DelegateActions, DeleteFaceNeedsTheScanControllerAndResetsItsFailures) {
    TestHost env;
    const QString faceFile = env.home() + "/Library/Application Support/Brimvale/face.dat";
    const Keychain::Query faceItem{"com.halvane.app.face", env.host().localDirectory().currentUser()};

    {
        // Before launch has made the scan controller nothing is deleted.
        AppDelegate early(env.host());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(faceFile).path()));
        // Opening for writing creates the empty file, and the temporary object closes it at the
        // end of the statement. The same file is still there for the second half, where it has to
        // disappear.
        QFile(faceFile).open(QIODevice::WriteOnly);
        early.face().deleteFace();
        EXPECT_TRUE(QFile::exists(faceFile));
    }

    AppDelegate delegate(env.host());
    launch(env, delegate);
    ASSERT_TRUE(env.host().keychain().save(faceItem, "face", Secret::fromText("face-record"), std::nullopt));
    // Some failures to begin with, so that the 0 checked below shows a reset and not the initial
    // value.
    delegate.face().scanController()->setFailures(3);
    int changes = 0;
    // Observed after launch, so only notices caused by the deletion are counted.
    env.host().notificationCenter().observe("faceChanged", &delegate, [&] { ++changes; });

    delegate.face().deleteFace();

    EXPECT_FALSE(QFile::exists(faceFile));
    EXPECT_FALSE(env.host().keychain().read(faceItem, false).has_value());
    EXPECT_EQ(delegate.face().scanController()->failures(), 0);
    // The notice is queued, not sent within the call, so an observer never runs in the middle of
    // the deletion. It arrives once, although two stores were cleared.
    EXPECT_EQ(changes, 0) << "posted on the main thread once the action has finished";
    env.clock().runPending();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(env.host().alerts().shown().isEmpty());
}

// The alert names the browser that blocks and gives the menu path that fits it. Safari has a path
// of its own, while Chrome and Brave share one; with nothing blocking, the text falls back to
// Chrome.
TEST(DelegateActions, BrowserSetupNamesTheBlockingBrowserAndItsMenuPath) {
    const QString chromium = "View → Developer → Allow JavaScript from Apple Events";
    const QString safari =
        "Safari → Settings → Advanced → tick \"Show features for web developers\", then Develop → Allow JavaScript "
        "from Apple Events";
    const struct {
        const char* what;
        QString bundleID;  // running and blocking; empty: none
        QString name;
        QString path;
    } cases[] = {
        {"nothing blocks", "", "Chrome", chromium},
        {"Safari blocks", "com.apple.Safari", "Safari", safari},
        {"Brave blocks", "com.brave.Browser", "Brave", chromium},
    };
    for (const auto& c : cases) {
        TestHost env;
        AppDelegate delegate(env.host());
        launch(env, delegate);
        // The browser is both added as running and marked as blocking, the two conditions under
        // which it is to be named.
        if (!c.bundleID.isEmpty()) {
            env.host().runningApplications().add(c.bundleID, 700);
            delegate.media().browsers().setJavaScriptBlocked(c.bundleID, true);
        }
        // The alert is shown within the call, so no clock run is needed, and the mark can be taken
        // back before the checks.
        delegate.showBrowserSetup();
        if (!c.bundleID.isEmpty()) delegate.media().browsers().setJavaScriptBlocked(c.bundleID, false);

        ASSERT_EQ(env.host().alerts().shown().size(), 1) << c.what;
        const Alert& alert = env.host().alerts().shown().front();
        EXPECT_EQ(alert.message, "Let Halvane see YouTube in " + c.name) << c.what;
        // The name appears three times in the text, and each must be the blocking browser's, so
        // the expected string is put together from the case instead of being written out.
        EXPECT_EQ(alert.informative,
                  c.name +
                      " is blocking Halvane from reading the page, so the notch can show the video's title and "
                      "picture but not the lyrics, time or controls.\n\nIn " +
                      c.name + ", go to " + c.path + " and turn it on. If you use more than one " + c.name +
                      " profile, do it in each.")
            << c.what;
    }
}
