#pragma once

// The user's login password, saved for typing on the lock screen.
namespace UnlockPassword {

// Once at launch, off the main thread: saves a saved password again with an
// access rule tied to this application, unless that was done before.
void resealIfNeeded();

// When face unlock is on, asks (1.5 s later, off the main thread, one
// request at a time) for access to a saved password that can't be read
// without the Keychain's prompt. Returns at once.
void askForAccessIfNeeded();

}  // namespace UnlockPassword
