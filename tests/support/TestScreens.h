#pragma once

#include "platform/screens/Screens.h"

// Displays as tests need them, in the desktop's coordinates (y up).
namespace TestScreens {

// A 1512 × 982 built-in display, first on the desktop, with a notch 192
// points wide and `notchHeight` high centred at its top (x 660…852).
ScreenInfo notchedBuiltIn(double notchHeight = 32);

// A 1920 × 1080 display without a notch, right of the built-in one.
ScreenInfo studio(quint32 displayID = 2);

// A 1512 × 982 display without a notch, the `displayID`-th from the left of
// a row of such displays.
ScreenInfo plain(quint32 displayID, const QString& name);

}  // namespace TestScreens
