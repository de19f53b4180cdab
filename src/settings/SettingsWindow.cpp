#include "settings/SettingsWindow.h"

#include "platform/Application.h"

namespace SettingsWindow {

// The window itself comes with the settings work; the application already
// comes forward as a regular one, as it does for the window.
void show(Application& application, IslandModel&) {
    application.setActivationPolicy(Application::ActivationPolicy::regular);
    application.activate();
}

}  // namespace SettingsWindow
