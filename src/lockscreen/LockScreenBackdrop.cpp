#include "lockscreen/LockScreenBackdrop.h"

#include "model/IslandModel.h"
#include "platform/Host.h"
#include "platform/UserDefaults.h"

void LockScreenBackdrop::update(bool locked, const std::optional<ScreenInfo>& screen) {
    m_showing = Host::current().defaults().boolean(QStringLiteral("lockScreenBackdrop"), true) && locked &&
                m_model.musicOnLock() && m_model.nowPlaying().has_value() && screen.has_value();
}
