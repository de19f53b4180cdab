#pragma once

// The first-run window that walks through the permissions.
class Application;

namespace Onboarding {

// Shows the first-run window, making it the first time.
void show(Application& application);

}  // namespace Onboarding
