#include "settings/Onboarding.h"

namespace Onboarding {

// The window comes with the settings work.
void show() {}

}  // namespace Onboarding
