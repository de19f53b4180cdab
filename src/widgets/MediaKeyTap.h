#pragma once

#include "model/LevelHUD.h"

#include <functional>

class Accessibility;
class UserDefaults;

// Watches the volume, brightness and mute keys and reports each handled key
// as a level card. The tap runs exactly while its event tap exists.
class MediaKeyTap {
public:
    using Callback = std::function<void(const LevelHUD&)>;

    MediaKeyTap(const Accessibility& accessibility, Callback onChange)
        : onChange(std::move(onChange)), m_accessibility(accessibility) {}

    // Called on the main thread after each handled key.
    Callback onChange;

    bool isRunning() const { return m_running; }

    // Does nothing while running or while the process isn't trusted for
    // Accessibility; otherwise creates the event tap and logs the outcome.
    void start();
    // Removes the event tap and logs that the keys are no longer watched
    // (also when nothing ran).
    void stop();

    // The setting "mediaKeyHUD": true when missing or not a Boolean.
    static bool isEnabled(const UserDefaults& defaults);

private:
    const Accessibility& m_accessibility;
    bool m_running = false;
};
