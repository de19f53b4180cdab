/*
 * Finds single displays in the list from all(), which is read anew on every call and may be empty.
 */
#include "platform/screens/Screens.h"

std::optional<ScreenInfo> Screens::byID(quint32 displayID) const {
    for (const auto& s : all())
        if (s.displayID == displayID) return s;
    return std::nullopt;
}

std::optional<ScreenInfo> Screens::main() const {
    const auto screens = all();
    if (screens.isEmpty()) return std::nullopt;
    return screens.front();
}
