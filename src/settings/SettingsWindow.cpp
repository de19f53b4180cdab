#include "settings/SettingsWindow.h"

#include "platform/Application.h"
#include "platform/Host.h"

namespace SettingsWindow {

// The window itself comes with the settings work; the application already
// comes forward as a regular one, as it does for the window.
void show(IslandModel&) {
    Application& application = Host::current().application();
    application.setActivationPolicy(Application::ActivationPolicy::regular);
    application.activate();
}

}  // namespace SettingsWindow
