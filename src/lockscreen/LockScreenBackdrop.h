#pragma once

#include <optional>

#include "platform/Screens.h"

class IslandModel;
class MusicBeat;
class UserDefaults;

// The lock-screen windows, one per display, that show the track that was
// playing when the Mac locked. So far it decides whether they show; the
// windows themselves and their views come with the lock-screen work.
class LockScreenBackdrop {
public:
    // `beat`, when given, listens while the windows show.
    LockScreenBackdrop(IslandModel& model, const UserDefaults& defaults, MusicBeat* beat = nullptr)
        : m_model(model), m_defaults(defaults), m_beat(beat) {}

    // Shows the windows when "lockScreenBackdrop" is on (the default), the
    // Mac is `locked`, music was playing at the lock, a track is known and a
    // screen is given; in every other case hides them (they are kept for
    // reuse). Showing starts the beat; hiding after having shown stops it.
    void update(bool locked, const std::optional<ScreenInfo>& screen);

    // "lockScreenBackdrop": whether the lock-screen styles and controls are
    // drawn at all; true unless false is stored (any other value reads as
    // unset). Read afresh at each call, by everything that asks.
    static bool isEnabled(const UserDefaults& defaults);

    bool isShowing() const { return m_showing; }

private:
    IslandModel& m_model;
    const UserDefaults& m_defaults;
    MusicBeat* m_beat;
    bool m_showing = false;
};
