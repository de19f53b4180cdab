#pragma once

#include "platform/session/Keychain.h"
#include "platform/session/Secret.h"

#include <QString>

#include <memory>
#include <optional>

class Clock;
class LocalDirectory;
class UserDefaults;

// The user's login password, saved for typing on the lock screen, and the
// switches that govern face unlock. The password is kept in the Keychain
// only, as one item per account, and never logged, shown or written
// anywhere else. Any thread, except where said.
class UnlockPassword {
public:
    struct Services {
        Clock& clock;
        Keychain& keychain;
        const LocalDirectory& directory;
        UserDefaults& defaults;
    };

    static inline const QString kService = QStringLiteral("com.halvane.app.unlock");
    static inline const QString kLabel = QStringLiteral("Halvane unlock password");
    // How long after the request the access is asked for.
    static constexpr double kAskDelay = 1.5;

    explicit UnlockPassword(const Services& services);
    ~UnlockPassword();
    UnlockPassword(const UnlockPassword&) = delete;
    UnlockPassword& operator=(const UnlockPassword&) = delete;

    // What finds the saved password: its service and the directory's current user.
    Keychain::Query baseQuery() const;
    // Whether a password is saved, from its attributes alone (never asks).
    bool isSaved() const;
    // The saved password; none when there is none, it can't be read or it
    // is not valid UTF-8. With `prompt` false the Keychain may not ask.
    std::optional<Secret> load(bool prompt) const;
    // Replaces any saved password with `password`, under the access rule
    // that trusts only this application; true on success (a refused save
    // keeps the old one).
    bool save(const Secret& password) const;
    // Deletes the saved password, whatever the keychain answers.
    void remove() const;
    // Whether `password` is the current user's login password.
    bool isCorrect(const Secret& password) const;

    // A saved password typed without unlocking the session is suspect: face
    // unlock types it no more until a password is saved again.
    bool isSuspect() const;
    void markSuspect() const;

    // "scanOnLock" and "faceRequireBlink": true unless set to false.
    bool scansOnLock() const;
    bool requiresBlink() const;
    // The same two switches in a given settings store, and their writes (the
    // settings window's switches).
    static bool scansOnLock(const UserDefaults& defaults);
    static bool requiresBlink(const UserDefaults& defaults);
    static void setScansOnLock(UserDefaults& defaults, bool on);
    static void setRequiresBlink(UserDefaults& defaults, bool on);

    // The access rule that trusts only this application.
    static std::optional<Keychain::Access> signatureAccess();

    // Once at launch, in a background task: saves a saved password again
    // with the access rule of signatureAccess(), unless that was done.
    void resealIfNeeded() const;
    // When face unlock is on, asks for access to a saved password that can't
    // be read without the Keychain's dialog: 1.5 s later, in a background
    // task, one request at a time (a request while one runs is dropped).
    // Returns at once. Main thread.
    void askForAccessIfNeeded();

private:
    struct Shared;
    bool save(const Secret& password, const std::optional<Keychain::Access>& access) const;

    // Outlives this object for the delayed request's sake.
    std::shared_ptr<Shared> m_shared;
};
