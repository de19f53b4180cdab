#pragma once

class Application;
class IslandModel;

// The settings window with its live previews.
namespace SettingsWindow {

// Brings the settings window to the front, making it the first time.
void show(Application& application, IslandModel& model);

}  // namespace SettingsWindow
