/*
 * Tests the code that types the saved password into a locked screen's login window. An attempt
 * checks the lock, the permissions, the focus and the password in turn, then sends a key pair for
 * each character and a final Return; whatever stops it becomes a skipped outcome with its reason.
 * World supplies simulated services that start out ready, and its wait function moves the
 * simulated clock instead of sleeping. Tests break one condition, or change it during a wait, and
 * count the events that were sent.
 */
#include "face/Unlocker.h"

#include "face/UnlockPassword.h"
#include "support/TestHost.h"
#include "support/TestSessionKeys.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Focus = SimKeyEvents::Focus;

// A locked screen with the login window's field focused, a trusted process
// and a saved password; each test changes what it is about.
struct World {
    // Declared first because the members below are built from its services; the unlocker comes
    // last as it also needs the password and the wait hook.
    TestHost env;
    UnlockPassword password{UnlockPassword::Services{env.host().clock(), env.host().keychain(),
                                                     env.host().localDirectory(), env.defaults()}};
    // Runs after each wait, once the clock has moved on.
    std::function<void(int waits)> onWait;
    int waits = 0;
    // The last service is the wait function. It captures this World, so a World has to stay where
    // it was built.
    Unlocker unlocker{Unlocker::Services{env.host().screenLock(), env.host().accessibility(), env.host().keyEvents(),
                                         password, [this](double seconds) {
                                             env.clock().advance(seconds);
                                             if (onWait) onWait(++waits);
                                         }}};

    // The same text goes to the account and to the saved item, so the simulated login window
    // accepts what is typed.
    explicit World(const QString& saved = "hunter2") {
        env.host().screenLock().setLocked(true);
        env.host().accessibility().setTrusted(true);
        env.host().accessibility().setCanPostEvents(true);
        env.host().localDirectory().setPassword(saved);
        EXPECT_TRUE(password.save(Secret::fromText(saved)));
        show(Focus::field);
    }
    SimKeyEvents& keys() { return env.host().keyEvents(); }
    // Replaces the whole window description: whatever isn't passed returns to its default.
    void show(Focus focus, std::optional<QString> subrole = std::nullopt, bool focusOnNudge = false) {
        SimKeyEvents::LoginWindow window;
        window.focus = focus;
        window.subrole = std::move(subrole);
        window.focusOnNudge = focusOnNudge;
        keys().show(window);
    }
};

Unlocker::Outcome skipped(const char* reason) { return Unlocker::Outcome::skipped(reason); }

}  // namespace

// Both parts have to match: the login window's bundle identifier and the secure field's subrole. A
// missing or empty identifier is reported as the process number, a missing subrole as "none". With
// no element at all the error code is given, even when it is 0.
TEST(Unlocker, FocusDetailsNameTheApplicationAndSubrole) {
    using Element = Accessibility::FocusedElement;
    const struct {
        Accessibility::Focus focus;
        bool ok;
        const char* detail;
    } cases[] = {
        {{Element{7, "com.apple.loginwindow", "AXSecureTextField"}, 0},
         true,
         "com.apple.loginwindow AXSecureTextField"},
        {{Element{7, "com.apple.loginwindow", "AXTextField"}, 0}, false, "com.apple.loginwindow AXTextField"},
        {{Element{7, "com.apple.loginwindow", std::nullopt}, 0}, false, "com.apple.loginwindow none"},
        {{Element{7, "com.apple.Safari", "AXSecureTextField"}, 0}, false, "com.apple.Safari AXSecureTextField"},
        {{Element{812, std::nullopt, std::nullopt}, 0}, false, "pid 812 none"},
        {{Element{812, "", "AXSecureTextField"}, 0}, false, "pid 812 AXSecureTextField"},
        {{std::nullopt, -25212}, false, "no focused field (AX error -25212)"},
        {{std::nullopt, 0}, false, "no focused field (AX error 0)"},
    };
    for (const auto& c : cases) {
        World w;
        w.env.host().accessibility().setFocusSource([&c] { return c.focus; });
        EXPECT_EQ(w.unlocker.focusIsLoginPassword(), (Unlocker::FocusReport{c.ok, c.detail})) << c.detail;
    }
}

// The nudge is a press of Shift, sent when the login window has the focus but its password field
// does not. The focus is then looked at again, so a field that appears is typed into and one that
// stays away ends in a skip. With another application in front, or nothing focused, no key is
// sent.
TEST(Unlocker, EachPreconditionSkipsWithItsReasonAndOnlyTheLoginWindowGetsTheNudge) {
    const struct {
        const char* what;
        std::function<void(World&)> arrange;
        Unlocker::Outcome outcome;
        int shifts;
    } cases[] = {
        {"unlocked", [](World& w) { w.env.host().screenLock().setLocked(false); }, skipped("screen not locked"), 0},
        {"not trusted", [](World& w) { w.env.host().accessibility().setTrusted(false); },
         skipped("Accessibility permission missing"), 0},
        {"may not post", [](World& w) { w.env.host().accessibility().setCanPostEvents(false); },
         skipped("Accessibility permission missing"), 0},
        {"another application", [](World& w) { w.show(Focus::app, "AXTextField"); },
         skipped("focus is com.apple.finder AXTextField"), 0},
        {"nothing focused", [](World& w) { w.show(Focus::none); },
         skipped("focus is no focused field (AX error -25212)"), 0},
        {"window, field stays away", [](World& w) { w.show(Focus::window, "AXButton"); },
         skipped("focus is com.apple.loginwindow AXButton"), 1},
        {"window, nudge finds the field", [](World& w) { w.show(Focus::window, std::nullopt, true); },
         Unlocker::Outcome::typed(), 1},
        {"password needs the dialog",
         [](World& w) { w.env.host().keychain().setReadableWithoutAsking(w.password.baseQuery(), false); },
         skipped("password needs Keychain access; asking after you unlock"), 0},
        {"no password", [](World& w) { w.password.remove(); },
         skipped("password needs Keychain access; asking after you unlock"), 0},
    };
    for (const auto& c : cases) {
        World w;
        c.arrange(w);
        const double before = w.env.clock().monotonic();
        EXPECT_EQ(w.unlocker.typePassword(), c.outcome) << c.what;
        EXPECT_EQ(w.keys().counts().shifts, c.shifts) << c.what;
        // After the nudge the field gets 0.4 s to take the focus; the small margin allows for
        // rounding in the clock's sums.
        if (c.shifts) {
            EXPECT_GE(w.env.clock().monotonic() - before, 0.4 - 1e-9) << c.what << ": waits after the nudge";
        }
        const bool typed = c.outcome.kind == Unlocker::Outcome::Kind::typed;
        EXPECT_EQ(w.keys().counts().returns, typed ? 1 : 0) << c.what;
        // The default password "hunter2" has seven characters and so gives seven pairs. Return is
        // counted apart from them.
        EXPECT_EQ(w.keys().counts().keyPairs, typed ? 7 : 0) << c.what;
        EXPECT_EQ(w.keys().openSources(), 0) << c.what << ": every source is given back";
        EXPECT_EQ(w.env.host().keychain().dialogs(), 0) << c.what << ": typing never shows the keychain's dialog";
    }
}

// Three characters, each followed by 8 ms, make 24 ms. The emoji is one character of two UTF-16
// units, so its pair carries both in a single event.
TEST(Unlocker, TypesOnePairPerCharacterWithItsUnitsThenReturn) {
    World w(QStringLiteral("aé😀"));
    const double before = w.env.clock().monotonic();
    EXPECT_EQ(w.unlocker.typePassword(), Unlocker::Outcome::typed());
    EXPECT_NEAR(w.env.clock().monotonic() - before, 0.024, 1e-6) << "8 ms after each character, none before Return";
    EXPECT_EQ(w.keys().counts(), (SimKeyEvents::Counts{3, {1, 1, 2}, 0, 1, 1}));
    // The full order of calls: one source is opened, every key-down is followed by its key-up,
    // Return comes last without text units, and the source is released after it.
    EXPECT_EQ(w.keys().calls(),
              (QStringList{"source 1", "down 0 (1 units)", "up 0 (1 units)", "down 0 (1 units)", "up 0 (1 units)",
                           "down 0 (2 units)", "up 0 (2 units)", "down 36", "up 36", "release 1"}));
    // The simulated window unlocks in a task on the clock, so the lock can't be checked until the
    // pending tasks have run.
    w.env.clock().runPending();
    EXPECT_FALSE(w.env.host().screenLock().isLocked()) << "the login window took the password";
}

TEST(Unlocker, CombinedCharactersTravelAsOneEventAndAnEmptyPasswordSendsOnlyReturn) {
    {
        World w(QStringLiteral("e\u0301x"));  // e and a combining acute: one character
        EXPECT_EQ(w.unlocker.typePassword(), Unlocker::Outcome::typed());
        // Typing goes by what a reader sees as one character, not by code points: the e and its
        // accent share a pair of two units, and the x has its own.
        EXPECT_EQ(w.keys().counts().unitsPerPair, (QList<int>{2, 1}));
    }
    {
        World w;
        // An empty password is still a saved one, so the attempt is not skipped. No characters
        // means no pairs and no waits, and the lone Return is not accepted.
        ASSERT_TRUE(w.password.save(Secret()));
        const double before = w.env.clock().monotonic();
        EXPECT_EQ(w.unlocker.typePassword(), Unlocker::Outcome::typed());
        EXPECT_EQ(w.keys().counts(), (SimKeyEvents::Counts{0, {}, 0, 1, 0}));
        EXPECT_EQ(w.env.clock().monotonic(), before);
    }
}

// Events are numbered from 1 with two per character. Event 6 is the key-up of the third character,
// whose key-down already went out, hence three pairs. The seven characters use 14 events, which
// makes number 15 the first event of the Return.
TEST(Unlocker, ARefusedEventStopsTheTypingWithoutReturn) {
    const struct {
        const char* what;
        int refuse;  // the ordinal of the event that can't be made
        int pairs;
    } cases[] = {
        {"the first key-down", 1, 0},
        {"a key-up mid-password", 6, 3},
        {"the Return", 15, 7},
    };
    for (const auto& c : cases) {
        World w;
        SimKeyEvents::LoginWindow window;
        window.focus = Focus::field;
        window.refuseEvent = c.refuse;
        w.keys().show(window);
        EXPECT_EQ(w.unlocker.typePassword(), skipped("event creation failed")) << c.what;
        EXPECT_EQ(w.keys().counts().keyPairs, c.pairs) << c.what;
        EXPECT_EQ(w.keys().counts().returns, 0) << c.what;
        EXPECT_EQ(w.keys().openSources(), 0) << c.what;
        // Gives a delayed unlock the chance to happen, so that a screen still locked really shows
        // that nothing was accepted.
        w.env.clock().runPending();
        EXPECT_TRUE(w.env.host().screenLock().isLocked()) << c.what;
    }
    World w;
    w.keys().setRefusingSources(true);
    EXPECT_EQ(w.unlocker.typePassword(), skipped("event creation failed")) << "no source";
    EXPECT_EQ(w.keys().counts().returns, 0);
}

// The lock and the focus are checked again before each character, since the rest of the password
// must not go to whatever took the focus.
TEST(Unlocker, AFocusOrLockChangeWhileTypingStopsBeforeTheNextCharacter) {
    const struct {
        const char* what;
        std::function<void(World&)> change;
    } cases[] = {
        {"focus moved", [](World& w) { w.show(Focus::app); }},
        {"unlocked", [](World& w) { w.env.host().screenLock().setLocked(false); }},
    };
    for (const auto& c : cases) {
        World w;
        w.onWait = [&w, &c](int waits) {
            // The field has the focus from the start, so no nudge uses up a wait and the second
            // wait is the one after the second character. The change is noticed before the third,
            // leaving two pairs and no Return.
            if (waits == 2) c.change(w);
        };
        EXPECT_EQ(w.unlocker.typePassword(), skipped("unlocked or focus moved before typing")) << c.what;
        EXPECT_EQ(w.keys().counts().keyPairs, 2) << c.what;
        EXPECT_EQ(w.keys().counts().returns, 0) << c.what;
        EXPECT_EQ(w.keys().openSources(), 0) << c.what;
    }
}

// With a service that can unlock the session itself, the attempt needs no permission, password,
// key event or wait, and the wait function here fails the test if it is called. A refusal comes
// back word for word as the reason for the skip.
TEST(Unlocker, WhereTheSessionManagerUnlocksItIsAskedInPlaceOfTyping) {
    World w;
    TestSessionKeys session;
    Unlocker unlocker({w.env.host().screenLock(), w.env.host().accessibility(), session, w.password,
                       [](double) { ADD_FAILURE() << "nothing to wait for"; }});
    w.env.host().accessibility().setTrusted(false);
    w.password.remove();
    EXPECT_EQ(unlocker.typePassword(), Unlocker::Outcome::typed()) << "neither trust nor a password is needed";
    session.refusal = "logind refused (org.freedesktop.DBus.Error.AccessDenied: no)";
    EXPECT_EQ(unlocker.typePassword(), skipped("logind refused (org.freedesktop.DBus.Error.AccessDenied: no)"));
    w.env.host().screenLock().setLocked(false);
    EXPECT_EQ(unlocker.typePassword(), skipped("screen not locked"));
    // Two and not three: the lock check comes first, so the last attempt, made on an unlocked
    // screen, never reached the session service.
    EXPECT_EQ(session.asked, 2);
}
