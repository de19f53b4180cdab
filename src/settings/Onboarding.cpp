#include "settings/Onboarding.h"

#include "platform/Application.h"

namespace Onboarding {

// The window comes with the settings work; the application already comes
// forward for it.
void show(Application& application) { application.activate(); }

}  // namespace Onboarding
