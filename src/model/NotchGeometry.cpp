#include "model/NotchGeometry.h"

#include "platform/Host.h"

NotchGeometry NotchGeometry::of(const ScreenInfo& screen) {
    const double top = screen.safeAreaTop;
    if (!(top > 0)) return NotchGeometry{150, 0, false};
    if (!screen.auxiliaryTopLeft || !screen.auxiliaryTopRight) return NotchGeometry{185, top, true};
    return NotchGeometry{screen.frame.width() - screen.auxiliaryTopLeft->width() - screen.auxiliaryTopRight->width(),
                         top, true};
}

std::optional<ScreenInfo> NotchGeometry::withNotch() {
    for (const auto& screen : Host::current().screens().all())
        if (screen.safeAreaTop > 0) return screen;
    return std::nullopt;
}
