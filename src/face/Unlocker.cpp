#include "face/Unlocker.h"

#include "platform/ScreenLock.h"

namespace Unlocker {

bool isScreenLocked(const ScreenLock& lock) { return lock.isLocked(); }

}  // namespace Unlocker
