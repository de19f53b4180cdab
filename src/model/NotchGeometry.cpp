/*
 * Derives a display's notch from its top inset and the areas beside it.
 */
#include "model/NotchGeometry.h"

NotchGeometry NotchGeometry::of(const ScreenInfo& screen) {
    const double top = screen.safeAreaTop;
    // Written as a negation so that a NaN inset also counts as no notch.
    if (!(top > 0)) return NotchGeometry{150, 0, false};
    if (!screen.auxiliaryTopLeft || !screen.auxiliaryTopRight) return NotchGeometry{185, top, true};
    // A 1500-point frame with side areas of 650 and 660 leaves 190.
    return NotchGeometry{screen.frame.width() - screen.auxiliaryTopLeft->width() - screen.auxiliaryTopRight->width(),
                         top, true};
}

std::optional<ScreenInfo> NotchGeometry::withNotch(const QList<ScreenInfo>& screens) {
    for (const auto& screen : screens)
        if (screen.safeAreaTop > 0) return screen;
    return std::nullopt;
}
