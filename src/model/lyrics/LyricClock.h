#pragma once

#include <optional>

class AudioHardware;
class UserDefaults;
struct NowPlaying;

// The time in the track that synced lyrics are drawn for. Every view that
// lights lyrics asks it on every frame and keeps nothing, so a change of the
// user's offset or of the audio route shows on the next frame.
class LyricClock {
public:
    // What classic Bluetooth output lags behind the position the player reports.
    static constexpr double kBluetoothDelay = 0.18;

    explicit LyricClock(const UserDefaults& defaults, const AudioHardware& audio);

    // For a live frame at `frameTime` (FrameTime seconds): the track's live
    // position less the user's "lyricsOffset" (0 when unset or not a finite
    // number) and less kBluetoothDelay while the output is Bluetooth. A
    // positive offset shows every line later.
    double at(const NowPlaying& track, double frameTime) const;

    // For a still picture drawn at a fixed lyric time: that time as it is,
    // with no offset and no delay. Its own entry, so a fixed time never passes
    // through at() as a frame time.
    static double still(double frozenAt) { return frozenAt; }
    // A view's lyric time: still(frozenAt) when it is frozen, else at().
    double at(const NowPlaying& track, double frameTime, std::optional<double> frozenAt) const {
        return frozenAt ? still(*frozenAt) : at(track, frameTime);
    }

    // What at() takes off the live position at this moment: offset plus delay.
    double lag() const;

private:
    const UserDefaults& m_defaults;
    const AudioHardware& m_audio;
};
