#include "face/UnlockPassword.h"

#include "platform/LocalDirectory.h"

namespace UnlockPassword {

// Resealing and the early access request come with face unlock: passwords
// saved here already carry the application's access rule.
void resealIfNeeded() {}

void askForAccessIfNeeded() {}

Keychain::Query baseQuery(const LocalDirectory& directory) { return {kService, directory.currentUser()}; }

std::optional<Secret> load(Keychain& keychain, const LocalDirectory& directory, bool prompt) {
    return keychain.read(baseQuery(directory), prompt);
}

bool isCorrect(const LocalDirectory& directory, const Secret& text) { return directory.isPassword(text); }

std::optional<Keychain::Access> signatureAccess() { return Keychain::Access{kLabel}; }

bool save(Keychain& keychain, const LocalDirectory& directory, const Secret& password,
          const std::optional<Keychain::Access>& access) {
    return keychain.save(baseQuery(directory), kLabel, password, access);
}

}  // namespace UnlockPassword
