#include "island/IslandPanel.h"

// The window itself, its placement, the pointer tracking and the lock-screen
// behaviour come with the island panel's own work; until then a panel shows
// nothing.
IslandPanel::IslandPanel(IslandModel& model, std::optional<ScreenInfo> mirroring)
    : m_model(model), m_mirrorScreen(std::move(mirroring)) {}

void IslandPanel::followBuiltInDisplay(const std::optional<ScreenInfo>&) {}

void IslandPanel::orderOut() {}
