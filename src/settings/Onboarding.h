#pragma once

// The first-run window that walks through the permissions.
class Application;
struct SettingsActions;

namespace Onboarding {

// Shows the first-run window, making it the first time; its switches act
// through `actions`.
void show(Application& application, const SettingsActions& actions);

}  // namespace Onboarding
