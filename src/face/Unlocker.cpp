#include "face/Unlocker.h"

#include "platform/Host.h"
#include "platform/ScreenLock.h"

namespace Unlocker {

bool isScreenLocked() { return Host::isInstalled() && Host::current().screenLock().isLocked(); }

}  // namespace Unlocker
