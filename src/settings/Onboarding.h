#pragma once

// The first-run window that walks through the permissions.
namespace Onboarding {

// Shows the first-run window, making it the first time.
void show();

}  // namespace Onboarding
