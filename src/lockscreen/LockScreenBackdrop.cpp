#include "lockscreen/LockScreenBackdrop.h"

#include "base/SettingsKeys.h"
#include "model/IslandModel.h"

void LockScreenBackdrop::update(bool locked, const std::optional<ScreenInfo>& screen) {
    m_showing = Settings::lockScreenBackdrop.read(m_defaults, true) && locked && m_model.musicOnLock() &&
                m_model.nowPlaying().has_value() && screen.has_value();
}
