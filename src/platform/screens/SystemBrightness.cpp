/*
 * Reads and sets the brightness of one display through the functions the current host provides.
 * Both operations fetch the functions first and then choose the display anew, so a change of
 * displays counts from the next call.
 */
#include "platform/screens/SystemBrightness.h"

#include "platform/Host.h"
#include "platform/screens/Screens.h"

#include <algorithm>
#include <cmath>

namespace SystemBrightness {

std::optional<DisplayBrightness::Functions> api() { return Host::current().displayBrightness().functions(); }

std::optional<quint32> builtInDisplay() {
    const QList<ScreenInfo> displays = Host::current().screens().all();
    if (displays.isEmpty()) return std::nullopt;
    for (const auto& display : displays)
        if (display.isBuiltIn) return display.displayID;
    return displays.front().displayID;
}

std::optional<float> level() {
    const auto functions = api();
    if (!functions) return std::nullopt;
    const auto display = builtInDisplay();
    if (!display) return std::nullopt;
    float value = 0;
    // The value is used only with status 0, and is passed on unclamped.
    if (functions->get(*display, &value) != 0) return std::nullopt;
    return value;
}

bool setLevel(float level) {
    const auto functions = api();
    if (!functions) return false;
    const auto display = builtInDisplay();
    if (!display) return false;
    // A NaN is no level at all; it would pass the clamp and reach the display.
    if (std::isnan(level)) return false;
    // A level of 1.4 is sent as 1.0 and -0.2 as 0.0; only status 0 counts as success.
    return functions->set(*display, std::clamp(level, 0.0f, 1.0f)) == 0;
}

}  // namespace SystemBrightness
