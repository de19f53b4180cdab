#pragma once

class Application;
class IslandModel;
struct SettingsActions;

// The settings window with its live previews.
namespace SettingsWindow {

// Brings the settings window to the front, making it the first time; its
// switches act through `actions`.
void show(Application& application, IslandModel& model, const SettingsActions& actions);

}  // namespace SettingsWindow
