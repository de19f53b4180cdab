#include "settings/SettingsWindow.h"

#include "platform/Application.h"
#include "settings/SettingsActions.h"

namespace SettingsWindow {

// The window itself comes with the settings work; the application already
// comes forward as a regular one, as it does for the window.
void show(Application& application, IslandModel&, const SettingsActions&) {
    application.setActivationPolicy(Application::ActivationPolicy::regular);
    application.activate();
}

}  // namespace SettingsWindow
