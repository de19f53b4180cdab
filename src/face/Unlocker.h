#pragma once

class ScreenLock;

// The lock-state test and, later, the typing of the saved password on the lock screen.
namespace Unlocker {

// True only when the login session reports its screen as locked; false when
// the session's state cannot be had. Read afresh at each call.
bool isScreenLocked(const ScreenLock& lock);

}  // namespace Unlocker
