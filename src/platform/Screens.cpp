/*
 * Searches the displays in order; an unknown identifier gives nullopt.
 */
#include "platform/Screens.h"

std::optional<ScreenInfo> Screens::byID(quint32 displayID) const {
    for (const auto& s : all())
        if (s.displayID == displayID) return s;
    return std::nullopt;
}
