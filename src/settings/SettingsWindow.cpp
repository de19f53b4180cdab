#include "settings/SettingsWindow.h"

namespace SettingsWindow {

// The window comes with the settings work.
void show(IslandModel&) {}

}  // namespace SettingsWindow
