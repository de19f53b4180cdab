#include "lockscreen/LockScreenBackdrop.h"

#include "base/SettingsKeys.h"
#include "lockscreen/MusicBeat.h"
#include "model/IslandModel.h"

void LockScreenBackdrop::update(bool locked, const std::optional<ScreenInfo>& screen) {
    const bool wasShowing = m_showing;
    m_showing = Settings::lockScreenBackdrop.read(m_defaults, true) && locked && m_model.musicOnLock() &&
                m_model.nowPlaying().has_value() && screen.has_value();
    if (!m_beat) return;
    if (m_showing)
        m_beat->start();
    else if (wasShowing)
        m_beat->stop();
}
