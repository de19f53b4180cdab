#include "settings/Onboarding.h"

#include "platform/Application.h"
#include "settings/SettingsActions.h"

namespace Onboarding {

// The window comes with the settings work; the application already comes
// forward for it.
void show(Application& application, const SettingsActions&) { application.activate(); }

}  // namespace Onboarding
