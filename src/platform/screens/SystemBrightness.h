#pragma once

#include "platform/screens/DisplayBrightness.h"

#include <QtGlobal>

#include <optional>

// The brightness of the built-in display (or, on a Mac without one, of the
// first active display) through the desktop's private display framework,
// loaded once per process. Without the framework both operations fail every
// time. Nothing is logged. Meant for the main thread.
namespace SystemBrightness {

// The display's brightness 0...1 as the framework reports it; nothing without
// the framework or a display, or when the read reports an error.
std::optional<float> level();

// Sets the display's brightness, clamped to 0...1 first; true when the
// framework accepted it. False without the framework or a display, or for a NaN.
bool setLevel(float level);

// The framework's read and write functions, loaded on first use; nothing
// when the framework or either function is missing.
std::optional<DisplayBrightness::Functions> api();

// The first active display that is built in, else the first active display;
// nothing when there is no active display.
std::optional<quint32> builtInDisplay();

}  // namespace SystemBrightness
