/*
 * Decides from the setting, the lock, the music and the screen whether the backdrop shows, and
 * runs the optional beat to match.
 */
#include "lockscreen/LockScreenBackdrop.h"

#include "base/SettingsKeys.h"
#include "lockscreen/MusicBeat.h"
#include "model/IslandModel.h"

bool LockScreenBackdrop::isEnabled(const UserDefaults& defaults) {
    return Settings::lockScreenBackdrop.read(defaults, true);
}

void LockScreenBackdrop::update(bool locked, const std::optional<ScreenInfo>& screen) {
    const bool wasShowing = m_showing;
    m_showing = isEnabled(m_defaults) && locked && m_model.musicOnLock() && m_model.nowPlaying().has_value() &&
                screen.has_value();
    if (!m_beat) return;
    // While showing, start() is called at every update; stop() only on the change to hidden.
    if (m_showing)
        m_beat->start();
    else if (wasShowing)
        m_beat->stop();
}
