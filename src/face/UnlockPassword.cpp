#include "face/UnlockPassword.h"

#include "platform/Host.h"
#include "platform/LocalDirectory.h"

namespace UnlockPassword {

// Resealing and the early access request come with face unlock: passwords
// saved here already carry the application's access rule.
void resealIfNeeded() {}

void askForAccessIfNeeded() {}

Keychain::Query baseQuery() { return {kService, Host::current().localDirectory().currentUser()}; }

std::optional<Secret> load(bool prompt) { return Host::current().keychain().read(baseQuery(), prompt); }

bool isCorrect(const Secret& text) { return Host::current().localDirectory().isPassword(text); }

std::optional<Keychain::Access> signatureAccess() { return Keychain::Access{kLabel}; }

bool save(const Secret& password, const std::optional<Keychain::Access>& access) {
    return Host::current().keychain().save(baseQuery(), kLabel, password, access);
}

}  // namespace UnlockPassword
