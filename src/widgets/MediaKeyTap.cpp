#include "widgets/MediaKeyTap.h"

#include "base/ScanLog.h"
#include "platform/Accessibility.h"
#include "platform/Host.h"
#include "platform/UserDefaults.h"

void MediaKeyTap::start() {
    if (m_running || !Host::current().accessibility().isTrusted()) return;
    // This desktop has no event tap for the system's media keys yet (it comes
    // with the level cards), so creating one fails, as a refusing system's would.
    ScanLog::write(QStringLiteral("keys: couldn't create the event tap"));
}

void MediaKeyTap::stop() {
    m_running = false;
    ScanLog::write(QStringLiteral("keys: stopped"));
}

bool MediaKeyTap::isEnabled() { return Host::current().defaults().boolean(QStringLiteral("mediaKeyHUD"), true); }
