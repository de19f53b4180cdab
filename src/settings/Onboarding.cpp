#include "settings/Onboarding.h"

#include "platform/Application.h"
#include "platform/Host.h"

namespace Onboarding {

// The window comes with the settings work; the application already comes
// forward for it.
void show() { Host::current().application().activate(); }

}  // namespace Onboarding
