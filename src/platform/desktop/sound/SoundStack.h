#pragma once

#include "platform/sound/AudioHardware.h"
#include "platform/sound/AudioTap.h"
#include "platform/sound/Sounds.h"

#include <QString>

#include <functional>
#include <memory>

// What the sound module offers the program: the sound server's outputs, the
// tap on them and the event sounds (libpulse and libcanberra), behind the
// platform's own interfaces, so the program links neither. Every object it
// makes is freed by its own virtual destructor, inside the module. The
// module hands out one such table through its one entry, kSoundStackEntry,
// and is never closed once opened.
class SoundStack {
public:
    using Reporter = std::function<void(const QString&)>;

    // The sound server's outputs: connects at once and waits, at most a
    // second, for the server's first answer; where none answers it says why
    // once through `report` and answers as an empty machine does.
    virtual std::unique_ptr<AudioHardware> makeHardware(Reporter report) = 0;
    // Whether the server answered `hardware`, made by makeHardware.
    virtual bool isAvailable(const AudioHardware& hardware) = 0;
    // Whether a sound server answers now, without a word to anyone.
    virtual bool serverAnswers() = 0;
    // The tap on the default output; it reaches the server only at its first step.
    virtual std::unique_ptr<AudioTap> makeTap() = 0;
    // The event sounds from the user's sound theme, opened at the first sound;
    // the first problem goes to `report`.
    virtual std::unique_ptr<Sounds> makeSounds(Reporter report) = 0;

protected:
    ~SoundStack() = default;
};

// The module's one exported function, returning its table (never null).
inline constexpr const char* kSoundStackEntry = "brimvale_sound_stack";
inline constexpr const char* kSoundStackName = "brimvale_soundstack";
