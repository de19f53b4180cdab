#pragma once

#include "model/widgets/LevelHUD.h"
#include "platform/input/EventTaps.h"

#include <functional>
#include <optional>

class Accessibility;
class AudioHardware;
class UserDefaults;

// Watches the volume, brightness and mute keys through an active session
// event tap, changes the level itself (the default output's volume and mute,
// the built-in display's brightness) and reports each handled key as a level
// card; the key is then swallowed, so the system shows no indicator of its
// own. A level that cannot be read or written lets the key through to the
// system unchanged, with no card. Main thread only.
class MediaKeyTap {
public:
    using Callback = std::function<void(const LevelHUD&)>;

    // The keys handled, by their key code in a system-defined event.
    enum class Key { volumeUp = 0, volumeDown = 1, brightnessUp = 2, brightnessDown = 3, mute = 7 };

    MediaKeyTap(EventTaps& taps, const Accessibility& accessibility, Callback onChange)
        : onChange(std::move(onChange)), m_taps(taps), m_accessibility(accessibility) {}
    ~MediaKeyTap();
    MediaKeyTap(const MediaKeyTap&) = delete;
    MediaKeyTap& operator=(const MediaKeyTap&) = delete;

    // Called on the main thread after each handled key.
    Callback onChange;

    bool isRunning() const { return m_tap != 0; }

    // Does nothing while running or while the process isn't trusted for
    // Accessibility (nothing logged); otherwise installs the tap and logs
    // "keys: watching volume and brightness", or "keys: couldn't create the
    // event tap" when the system makes none.
    void start();
    // Removes the tap and logs "keys: stopped" (also when nothing ran).
    void stop();

    // The setting "mediaKeyHUD": true when missing or not a Boolean.
    static bool isEnabled(const UserDefaults& defaults);

    // A key-down of one of the handled keys (the repeat bit ignored), with
    // its step: 1/64 with Shift and Option, else 1/16. Nothing for any other
    // event, key-ups and other subtypes included.
    struct Press {
        Key key;
        float step;
        bool operator==(const Press&) const = default;
    };
    static std::optional<Press> decode(const SystemEvent& event);

    // The tap's work for one event: a disabled notice re-enables the tap and
    // passes; a handled key changes its level and is swallowed once that
    // worked.
    EventTaps::Answer handle(const SystemEvent& event);

    // Changes one level by `step`; the card describing the result, or
    // nothing when the level could not be read or written.
    static std::optional<LevelHUD> act(Key key, float step);

    // The card for the default output's level as it is now (after a change
    // made elsewhere): its volume (0 when it has none) and mute. Nothing
    // without a default output, or when it has neither control.
    static std::optional<LevelHUD> outputLevel(const AudioHardware& audio);

    static constexpr int kAuxControlButtons = 8;
    static constexpr float kStep = 1.0f / 16;
    static constexpr float kFineStep = 1.0f / 64;

private:
    EventTaps& m_taps;
    const Accessibility& m_accessibility;
    EventTaps::TapID m_tap = 0;
};
