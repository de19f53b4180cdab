/*
 * Tests how the unlock password is kept in a simulated keychain: saving, loading, checking it
 * against the account, attaching the access rule and asking for access. A World joins a simulated
 * host with an UnlockPassword built on its services, and the tests arrange the keychain's
 * behaviour before each call. Reads come in two kinds, one that may show the keychain's dialog and
 * one that may not, and the dialog count tells them apart. Delayed and background work runs only
 * as the simulated clock is moved on.
 */
#include "face/UnlockPassword.h"

#include "base/SettingsKeys.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// These texts are compared with the log as whole lines, so a change of wording in the program has
// to be made here too.
const QString kResealed = QStringLiteral("keychain: unlock password re-saved; rebuilds will stop asking for access");
const QString kPutBack = QStringLiteral("keychain: could not attach the signature rule; password put back as it was");
const QString kNotWritten = QStringLiteral("keychain: WARNING the unlock password could not be written back");
const QString kAsking = QStringLiteral("keychain: asking for access to the unlock password");

// Members are constructed in the order they are declared, and the password takes its services from
// env, so env has to come first.
struct World {
    TestHost env;
    UnlockPassword password{UnlockPassword::Services{env.host().clock(), env.host().keychain(),
                                                     env.host().localDirectory(), env.defaults()}};

    SimKeychain& keychain() { return env.host().keychain(); }
    // A password saved as an older version left it: no access rule.
    void saveUnsealed(const QString& text) {
        // Goes to the keychain directly, past UnlockPassword::save, because that one attaches the
        // access rule this item must lack.
        ASSERT_TRUE(
            keychain().save(password.baseQuery(), UnlockPassword::kLabel, Secret::fromText(text), std::nullopt));
    }
    // The item's password, read the way that may ask.
    std::optional<QString> stored() {
        // This read can raise the dialog count and depends on the scripted dialog answer, so count
        // the dialogs before calling it.
        const auto secret = keychain().read(password.baseQuery(), true);
        return secret ? std::optional(QString::fromUtf8(secret->data(), secret->size())) : std::nullopt;
    }
    QStringList keychainLines() const {
        QStringList lines;
        for (const auto& line : env.logMessages())
            if (line.startsWith("keychain:")) lines.append(line);
        return lines;
    }
};

}  // namespace

// Follows one account's item through its life. The second save has to replace the first, a refused
// save has to leave "pässwörd" in place, and one removal has to clear everything.
TEST(UnlockPassword, SavesOneItemPerAccountReadsItBackAndKeepsTheOldOneWhenRefused) {
    World w;
    w.env.host().localDirectory().setCurrentUser("sam");
    EXPECT_EQ(w.password.baseQuery(), (Keychain::Query{"com.halvane.app.unlock", "sam"}));
    EXPECT_FALSE(w.password.isSaved());

    ASSERT_TRUE(w.password.save(Secret::fromText("first")));
    ASSERT_TRUE(w.password.save(Secret::fromText("pässwörd")));
    const auto loaded = w.password.load(false);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_TRUE(loaded->sameAs(Secret::fromText("pässwörd")));
    // A normal save attaches the access rule at once, unlike the items that saveUnsealed makes.
    EXPECT_EQ(w.keychain().attributes(w.password.baseQuery()),
              (Keychain::Attributes{"Halvane unlock password", Keychain::Access{"Halvane unlock password"}}));

    w.keychain().setRefusesWrites(true);
    EXPECT_FALSE(w.password.save(Secret::fromText("second")));
    w.keychain().setRefusesWrites(false);
    EXPECT_EQ(w.stored(), "pässwörd") << "a refused save keeps the old password";

    // Exactly one item: a single removal leaves none behind.
    w.password.remove();
    EXPECT_FALSE(w.password.isSaved());
    EXPECT_FALSE(w.keychain().remove(w.password.baseQuery()));
}

TEST(UnlockPassword, LoadGivesNoneForBytesThatAreNotUtf8OrAnItemThatWouldAsk) {
    World w;
    // The byte 0xC3 opens a two-byte UTF-8 sequence, but 0x28 can't continue one, so these four
    // bytes are not valid text. There is no terminating zero, hence the explicit size in the save.
    const char bad[] = {'a', char(0xC3), char(0x28), 'b'};
    ASSERT_TRUE(w.keychain().save(w.password.baseQuery(), UnlockPassword::kLabel, Secret::fromBytes(bad, sizeof bad),
                                  std::nullopt));
    EXPECT_TRUE(w.password.isSaved());
    EXPECT_EQ(w.password.load(false), std::nullopt);
    // Permission to ask doesn't help here: the item can be read, but its bytes are refused.
    EXPECT_EQ(w.password.load(true), std::nullopt);

    // Saved under the same query, so valid text takes the place of the bad bytes and what follows
    // depends on access alone.
    w.saveUnsealed("fine");
    w.keychain().setReadableWithoutAsking(w.password.baseQuery(), false);
    EXPECT_TRUE(w.password.isSaved()) << "the attributes show no dialog";
    EXPECT_EQ(w.keychain().dialogs(), 0);
    EXPECT_EQ(w.password.load(false), std::nullopt) << "a read that may not ask gives none";
    EXPECT_EQ(w.keychain().dialogs(), 0);
    EXPECT_TRUE(w.password.load(true).has_value());
    EXPECT_EQ(w.keychain().dialogs(), 1);
    // A denied dialog still counts as shown: the total goes from 1 to 2 although the load gives
    // nothing.
    w.keychain().setDialogAnswer(SimKeychain::Answer::deny);
    EXPECT_EQ(w.password.load(true), std::nullopt);
    EXPECT_EQ(w.keychain().dialogs(), 2);
}

TEST(UnlockPassword, IsCorrectOnlyForTheAccountsPassword) {
    World w;
    EXPECT_FALSE(w.password.isCorrect(Secret::fromText("anything"))) << "no directory to check against";
    w.env.host().localDirectory().setPassword("right");
    EXPECT_TRUE(w.password.isCorrect(Secret::fromText("right")));
    EXPECT_FALSE(w.password.isCorrect(Secret::fromText("wrong")));
    // Neither the right nor the wrong password leaves a line in the log.
    EXPECT_TRUE(w.env.logMessages().isEmpty());
}

// Only a stored boolean false turns a switch off. The text "no" and the number 0 are not
// converted, so both switches stay on.
TEST(UnlockPassword, ScanAndBlinkSwitchesAreOnUnlessSetToFalse) {
    const struct {
        const char* what;
        QVariant value;
        bool expected;
    } cases[] = {
        {"absent", {}, true},   {"true", true, true},  {"false", false, false},
        {"a text", "no", true}, {"a number", 0, true},
    };
    for (const auto& c : cases) {
        World w;
        for (const auto* key : {"scanOnLock", "faceRequireBlink"})
            if (c.value.isValid()) w.env.defaults().set(key, c.value);
        EXPECT_EQ(w.password.scansOnLock(), c.expected) << c.what;
        EXPECT_EQ(w.password.requiresBlink(), c.expected) << c.what;
    }
}

// Resealing reads the password, which shows the dialog here, and saves it again with the signature
// rule. If the keychain refuses the rule, the password goes back without one; if it refuses writes
// altogether, the item stays as it was. The flag is written on success alone, so in the other two
// cases it is absent, not false.
TEST(UnlockPassword, ResealingHasThreeOutcomesAndSetsTheFlagOnlyOnSuccess) {
    const struct {
        const char* what;
        bool refusesRule, refusesWrites;
        QString line;
        bool sealed;
        std::optional<Keychain::Access> access;
    } cases[] = {
        {"sealed", false, false, kResealed, true, UnlockPassword::signatureAccess()},
        {"rule refused", true, false, kPutBack, false, std::nullopt},
        {"nothing written", false, true, kNotWritten, false, std::nullopt},
    };
    for (const auto& c : cases) {
        World w;
        w.saveUnsealed("pässwörd");
        w.keychain().setReadableWithoutAsking(w.password.baseQuery(), false);
        w.keychain().setRefusesAccessRules(c.refusesRule);
        w.keychain().setRefusesWrites(c.refusesWrites);

        // Started as a background task, as the dialog may hold up the caller; the task does its
        // work when the pending ones are run.
        w.env.clock().inBackground([&w] { w.password.resealIfNeeded(); });
        w.env.clock().runPending();

        EXPECT_EQ(w.keychainLines(), QStringList{c.line}) << c.what;
        EXPECT_EQ(w.env.defaults().boolValue("unlockPasswordSealed"), c.sealed ? std::optional(true) : std::nullopt)
            << c.what;
        EXPECT_EQ(w.keychain().dialogs(), 1) << c.what << ": the keychain asked once";
        EXPECT_EQ(w.keychain().attributes(w.password.baseQuery())->access, c.access) << c.what;
        // The refusal is lifted and the dialog allowed so that the read below can reach the item.
        // It comes after the dialog count was checked, because that read may ask again.
        w.keychain().setRefusesWrites(false);
        w.keychain().setDialogAnswer(SimKeychain::Answer::allow);
        EXPECT_EQ(w.stored(), "pässwörd") << c.what << ": the password itself is unchanged";
    }
}

TEST(UnlockPassword, ResealingDoesNothingWhenSealedUnsavedOrDenied) {
    {
        World w;
        w.saveUnsealed("pw");
        w.keychain().setReadableWithoutAsking(w.password.baseQuery(), false);
        // The item has no rule, yet the flag says it is sealed. The flag is believed without a
        // look at the keychain, so no dialog appears and the rule stays missing.
        Settings::unlockPasswordSealed.write(w.env.defaults(), true);
        w.password.resealIfNeeded();
        EXPECT_EQ(w.keychain().dialogs(), 0) << "the flag alone decides";
        EXPECT_EQ(w.keychain().attributes(w.password.baseQuery())->access, std::nullopt);
    }
    {
        World w;
        w.password.resealIfNeeded();
        EXPECT_FALSE(w.password.isSaved());
        EXPECT_EQ(w.env.defaults().boolValue("unlockPasswordSealed"), std::nullopt);
    }
    {
        World w;
        w.saveUnsealed("pw");
        w.keychain().setReadableWithoutAsking(w.password.baseQuery(), false);
        // After a denial there is no password to write back, so nothing is logged and the flag
        // stays unset, which leaves the item open to another attempt.
        w.keychain().setDialogAnswer(SimKeychain::Answer::deny);
        w.password.resealIfNeeded();
        EXPECT_EQ(w.keychain().dialogs(), 1);
        EXPECT_EQ(w.env.defaults().boolValue("unlockPasswordSealed"), std::nullopt) << "tried again next launch";
        EXPECT_TRUE(w.keychainLines().isEmpty());
    }
}

// The request is made at once but acted on 1.5 s later. The dialog appears only if face unlock is
// on, a password is saved and it can't be read silently.
TEST(UnlockPassword, AskingForAccessWaitsRunsInTheBackgroundAndAsksOnlyWhenNeeded) {
    const struct {
        const char* what;
        bool faceUnlock, saved, silent;
        int dialogs;
        QStringList lines;
    } cases[] = {
        {"face unlock off", false, true, false, 0, {}},
        {"nothing saved", true, false, false, 0, {}},
        {"readable", true, true, true, 0, {}},
        {"needs the dialog", true, true, false, 1, {kAsking}},
    };
    for (const auto& c : cases) {
        World w;
        if (c.saved) w.saveUnsealed("pw");
        w.keychain().setReadableWithoutAsking(w.password.baseQuery(), c.silent);
        Settings::faceUnlockEnabled.write(w.env.defaults(), c.faceUnlock);
        bool inBackground = false;
        // Runs while the dialog is open and notes whether the clock is inside a background task at
        // that moment.
        w.keychain().setWhileAsking([&] { inBackground = w.env.clock().inBackgroundTask(); });

        w.password.askForAccessIfNeeded();
        // The face unlock switch is looked at when the request is made, so nothing is scheduled
        // while it is off. Whether a password is saved and readable is found out later: those
        // cases schedule a task too, and it ends without a dialog.
        EXPECT_EQ(w.env.clock().scheduledCount(), c.faceUnlock ? 1 : 0) << c.what;
        w.env.clock().advance(1.4);
        EXPECT_EQ(w.keychain().dialogs(), 0) << c.what << ": not before 1.5 s";
        // 1.4 s and 0.1 s make 1.5 s, the moment the request falls due.
        w.env.clock().advance(0.1);

        EXPECT_EQ(w.keychain().dialogs(), c.dialogs) << c.what;
        EXPECT_EQ(w.keychainLines(), c.lines) << c.what;
        // The note is set by the dialog alone, so it says nothing in the cases that show none.
        if (c.dialogs) {
            EXPECT_TRUE(inBackground) << c.what << ": never on the main thread";
        }
    }
}

TEST(UnlockPassword, ASecondRequestWhileTheDialogIsOpenIsDropped) {
    World w;
    w.saveUnsealed("pw");
    w.keychain().setReadableWithoutAsking(w.password.baseQuery(), false);
    Settings::faceUnlockEnabled.write(w.env.defaults(), true);
    // The user leaves the first dialog open for 3 s; the second request comes meanwhile.
    bool asked = false;
    // Makes the second request from inside the first dialog. The guard limits this to the first
    // time, since the later dialog at the end of the test calls the hook again. Moving the clock
    // by 3 s passes the 1.5 s delay, so a second request that had been scheduled would fall due
    // while the dialog is still open.
    w.keychain().setWhileAsking([&] {
        if (asked) return;
        asked = true;
        w.password.askForAccessIfNeeded();
        w.env.clock().advance(3);
    });
    w.password.askForAccessIfNeeded();
    w.env.clock().advance(10);
    EXPECT_EQ(w.keychain().dialogs(), 1);
    EXPECT_EQ(w.keychainLines(), QStringList{kAsking});

    // Once it is closed, the next request asks again.
    w.password.askForAccessIfNeeded();
    w.env.clock().advance(2);
    EXPECT_EQ(w.keychain().dialogs(), 2);
}

// The asker is destroyed at the end of the inner block with its request still waiting. The
// scheduled work must therefore not depend on that object; the host and its services live on, and
// the dialog still appears once the 1.5 s have passed.
TEST(UnlockPassword, ARequestThatOutlivesItsAskerStillRunsSafely) {
    TestHost env;
    env.host().localDirectory().setCurrentUser("sam");
    Settings::faceUnlockEnabled.write(env.defaults(), true);
    {
        UnlockPassword password(
            {env.host().clock(), env.host().keychain(), env.host().localDirectory(), env.defaults()});
        ASSERT_TRUE(password.save(Secret::fromText("pw")));
        env.host().keychain().setReadableWithoutAsking(password.baseQuery(), false);
        password.askForAccessIfNeeded();
    }
    env.clock().advance(2);
    EXPECT_EQ(env.host().keychain().dialogs(), 1);
}
