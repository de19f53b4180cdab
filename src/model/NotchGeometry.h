#pragma once

#include "platform/screens/Screens.h"

#include <optional>

// A display's notch: its width, its height (the top safe-area inset) and
// whether there is one. A display without a notch is treated as if the island
// hung from a 150-point notch of no height.
struct NotchGeometry {
    double width = 150;
    double topReserve = 0;
    bool hasNotch = false;

    bool operator==(const NotchGeometry&) const = default;

    // The geometry of one screen.
    static NotchGeometry of(const ScreenInfo& screen);
    // The first of `screens` (in the system's order) with a notch.
    static std::optional<ScreenInfo> withNotch(const QList<ScreenInfo>& screens);
};
