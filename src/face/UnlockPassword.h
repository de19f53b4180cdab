#pragma once

#include "platform/Keychain.h"
#include "platform/Secret.h"

#include <QString>

#include <optional>

class LocalDirectory;

// The user's login password, saved for typing on the lock screen. It is kept
// in the Keychain only, and never logged.
namespace UnlockPassword {

inline const QString kService = QStringLiteral("com.halvane.app.unlock");
inline const QString kLabel = QStringLiteral("Halvane unlock password");

// Once at launch, off the main thread: saves a saved password again with an
// access rule tied to this application, unless that was done before.
void resealIfNeeded();

// When face unlock is on, asks (1.5 s later, off the main thread, one
// request at a time) for access to a saved password that can't be read
// without the Keychain's prompt. Returns at once.
void askForAccessIfNeeded();

// What finds the saved password: its service and the directory's current user.
Keychain::Query baseQuery(const LocalDirectory& directory);

// The saved password; none when there is none or it can't be read. With
// `prompt` false the Keychain may not ask the user anything.
std::optional<Secret> load(Keychain& keychain, const LocalDirectory& directory, bool prompt);

// Whether `text` is the current user's login password, checked against the
// user's record in the local directory.
bool isCorrect(const LocalDirectory& directory, const Secret& text);

// The access rule that trusts only this application.
std::optional<Keychain::Access> signatureAccess();

// Replaces any saved password with `password`, under `access`; true on success.
bool save(Keychain& keychain, const LocalDirectory& directory, const Secret& password,
          const std::optional<Keychain::Access>& access);

}  // namespace UnlockPassword
