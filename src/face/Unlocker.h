#pragma once

#include <QString>

#include <functional>

class Accessibility;
class KeyEvents;
class ScreenLock;
class UnlockPassword;

// What face unlock does at the lock screen: the lock test, whether the
// keyboard focus sits in the login window's password field, and typing the
// saved password into that field as key events followed by Return. Where
// the desktop unlocks the session itself (KeyEvents::unlocksSession), that
// takes the place of typing. Main thread; nothing is kept between calls.
class Unlocker {
public:
    struct Services {
        ScreenLock& lock;
        Accessibility& accessibility;
        KeyEvents& keys;
        const UnlockPassword& password;
        // Holds up the calling thread for that many seconds of the host's time.
        std::function<void(double seconds)> wait;
    };

    // What typePassword() did: typed (the password and Return were posted, or
    // the session manager unlocked the session), or skipped with a short
    // reason (nothing but perhaps a Shift press, or some of the characters
    // without Return, was posted).
    struct Outcome {
        enum class Kind { typed, skipped };
        Kind kind = Kind::skipped;
        QString reason;

        static Outcome typed() { return {Kind::typed, {}}; }
        static Outcome skipped(QString reason) { return {Kind::skipped, std::move(reason)}; }
        bool operator==(const Outcome&) const = default;
    };

    // Whether the focus is in the login window's password field, and what
    // has it ("<application> <subrole>", or "no focused field (AX error <n>)").
    struct FocusReport {
        bool ok = false;
        QString detail;
        bool operator==(const FocusReport&) const = default;
    };

    static inline const QString kLoginWindow = QStringLiteral("com.apple.loginwindow");
    static inline const QString kSecureField = QStringLiteral("AXSecureTextField");
    // The pause after the Shift press that may focus the field, and after each character.
    static constexpr double kNudgeWait = 0.4;
    static constexpr double kCharacterWait = 0.008;

    explicit Unlocker(Services services);

    // True only when the login session reports its screen as locked; false
    // when the session's state cannot be had. Read afresh at each call.
    static bool isScreenLocked(const ScreenLock& lock);

    FocusReport focusIsLoginPassword() const;

    // Whether a match types the saved password; false where the session
    // manager is asked to unlock instead, and nothing is typed.
    bool typesPassword() const;

    // Checks, in order, that the screen is locked, that the process may type,
    // that the focus is in the password field (after one Shift press when the
    // login window has it elsewhere) and that the password reads without a
    // dialog; then, checking the lock and the focus again before each
    // character, types it one user-perceived character at a time and presses
    // Return. Stops without Return at the first event that can't be made.
    // Blocks for 0.4 s after a Shift press and 8 ms after each character.
    Outcome typePassword();

private:
    bool stillAtTheField() const;
    Outcome type(const char16_t* text, qsizetype length);

    Services m_services;
};
