#include "widgets/MediaKeyTap.h"

#include "base/ScanLog.h"
#include "base/SettingsKeys.h"
#include "platform/Accessibility.h"

void MediaKeyTap::start() {
    if (m_running || !m_accessibility.isTrusted()) return;
    // This desktop has no event tap for the system's media keys yet (it comes
    // with the level cards), so creating one fails, as a refusing system's would.
    ScanLog::write(QStringLiteral("keys: couldn't create the event tap"));
}

void MediaKeyTap::stop() {
    m_running = false;
    ScanLog::write(QStringLiteral("keys: stopped"));
}

bool MediaKeyTap::isEnabled(const UserDefaults& defaults) { return Settings::mediaKeyHUD.read(defaults, true); }
