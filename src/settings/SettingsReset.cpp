#include "settings/SettingsReset.h"

#include "base/SettingsKeys.h"
#include "platform/Application.h"
#include "platform/Relauncher.h"
#include "platform/UserDefaults.h"

namespace SettingsReset {

QStringList keptKeys() {
    return {Settings::unlockPasswordSealed.text(), Settings::wallpaperChanged.text(),
            Settings::wallpaperOriginal.text(), Settings::wallpaperOriginals.text()};
}

void resetSettings(const Services& services) {
    // First, while the records of the user's pictures still say where they are.
    if (services.restoreWallpaper) services.restoreWallpaper();
    // A file that cannot be written stays whole (the settings report it); the
    // restart still comes, as the user asked for it.
    services.defaults.removeAllBut(keptKeys());
    restart(services.relauncher, services.application);
}

void restart(Relauncher& relauncher, Application& application) {
    relauncher.relaunchAfterExit();
    application.terminate();
}

}  // namespace SettingsReset
