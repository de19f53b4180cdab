#include "model/lyrics/LyricClock.h"

#include "base/SettingsKeys.h"
#include "model/lyrics/LyricsTiming.h"
#include "model/media/NowPlaying.h"
#include "ui/FrameTime.h"

#include <cmath>

LyricClock::LyricClock(const UserDefaults& defaults, const AudioHardware& audio)
    : m_defaults(defaults), m_audio(audio) {}

double LyricClock::at(const NowPlaying& track, double frameTime) const {
    return track.livePosition(FrameTime::toDateTime(frameTime)) - lag();
}

double LyricClock::lag() const {
    const double offset = Settings::lyricsOffset.read(m_defaults, 0.0);
    // A stored NaN or infinity would leave no line to light; it counts as unset.
    const double userOffset = std::isfinite(offset) ? offset : 0.0;
    return userOffset + (LyricsTiming::outputIsBluetooth(m_audio) ? kBluetoothDelay : 0.0);
}
