#pragma once

#include "platform/Screens.h"

#include <optional>

class IslandModel;

// The window that carries the island on one display. The main panel is made
// without a screen, follows the first chosen display and the lock state; a
// mirror panel is made for one further display.
class IslandPanel {
public:
    IslandPanel(IslandModel& model, std::optional<ScreenInfo> mirroring);

    IslandModel& model() const { return m_model; }
    // The display given at creation; none for the main panel.
    const std::optional<ScreenInfo>& mirrorScreen() const { return m_mirrorScreen; }

    // Places the main panel at the notch of `screen`; with none it stays hidden.
    void followBuiltInDisplay(const std::optional<ScreenInfo>& screen);
    // Hides the panel without closing it.
    void orderOut();

private:
    IslandModel& m_model;
    std::optional<ScreenInfo> m_mirrorScreen;
};
