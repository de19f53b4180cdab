#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// Synthetic keyboard events posted at the system's input level (typing into
// the login window), from event sources that carry the keyboard's own state.
// Main thread only. Where the desktop posts no key events it may instead let
// its session manager unlock the session (unlocksSession()).
class KeyEvents {
public:
    // 0 names no source.
    using Source = int;

    // Virtual key codes of the target's keyboard.
    static constexpr quint16 kKeyA = 0;  // carries a character in its text
    static constexpr quint16 kReturn = 36;
    static constexpr quint16 kShift = 56;

    virtual ~KeyEvents() = default;

    // Whether key events can be posted here at all.
    virtual bool postsKeys() const = 0;

    // A new event source with the input system's state; 0 when none could be made.
    virtual Source makeSource() = 0;
    // Gives a source back; does nothing for 0 or an unknown source.
    virtual void releaseSource(Source source) = 0;
    // Makes a key-down (or key-up) event of `key` carrying `count` UTF-16 code
    // units as its text (none: the key's own) and posts it. False when the
    // event could not be made; nothing was posted then.
    virtual bool post(Source source, quint16 key, bool down, const char16_t* units, int count) = 0;

    // Whether this desktop unlocks the session itself on request (its session
    // manager), in place of a password typed into a login window.
    virtual bool unlocksSession() const { return false; }
    // Asks the session manager to unlock this session: none when it agreed,
    // else its reason (a short text). Only where unlocksSession().
    virtual std::optional<QString> unlockSession() { return QStringLiteral("no session manager to ask"); }
};
