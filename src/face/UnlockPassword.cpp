#include "face/UnlockPassword.h"

// Both need the Keychain, which comes with face unlock; until then no
// password can have been saved, so there is nothing to reseal or ask for.
namespace UnlockPassword {

void resealIfNeeded() {}

void askForAccessIfNeeded() {}

}  // namespace UnlockPassword
