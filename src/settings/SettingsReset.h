#pragma once

#include <QStringList>

#include <functional>

class Application;
class Relauncher;
class UserDefaults;

// Puts every setting back to its first-launch state and starts the program
// afresh. Only the settings are touched: the Keychain items, caches and logs
// stay. Main thread only.
namespace SettingsReset {

struct Services {
    UserDefaults& defaults;
    // Puts the user's own desktop pictures back while a cover of ours is up,
    // and forgets the records of them; empty: nothing to put back.
    std::function<void()> restoreWallpaper;
    Relauncher& relauncher;
    Application& application;
};

// What a reset keeps: the sealed login password's mark, so the password is
// not sealed again at the next launch, and the records of the user's own
// desktop pictures while they could not be put back (the only copy of them).
QStringList keptKeys();

// Puts the desktop pictures back, removes every other setting but the kept
// ones in one write, then restart().
void resetSettings(const Services& services);

// Asks for a fresh copy of the program once this process has ended, then
// ends it; a copy that cannot be arranged still ends it.
void restart(Relauncher& relauncher, Application& application);

}  // namespace SettingsReset
