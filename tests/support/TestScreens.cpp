/*
 * Fills in ScreenInfo values by hand; fields not set here keep their defaults.
 */
#include "support/TestScreens.h"

namespace TestScreens {

ScreenInfo notchedBuiltIn(double notchHeight) {
    ScreenInfo s;
    s.displayID = 1;
    s.name = "Built-in Retina Display";
    s.frame = QRectF(0, 0, 1512, 982);
    s.safeAreaTop = notchHeight;
    // At height 32 both strips start at y 950, leaving 852 - 660 = 192 between them.
    s.auxiliaryTopLeft = QRectF(0, 982 - notchHeight, 660, notchHeight);
    s.auxiliaryTopRight = QRectF(852, 982 - notchHeight, 660, notchHeight);
    s.isBuiltIn = true;
    return s;
}

ScreenInfo studio(quint32 displayID) {
    ScreenInfo s;
    s.displayID = displayID;
    s.name = "Studio Display";
    s.frame = QRectF(1512, 0, 1920, 1080);
    return s;
}

ScreenInfo plain(quint32 displayID, const QString& name) {
    ScreenInfo s;
    s.displayID = displayID;
    s.name = name;
    // Display 3 starts at x 3024; IDs begin at 1, since 0 - 1 wraps around unsigned.
    s.frame = QRectF(1512.0 * (displayID - 1), 0, 1512, 982);
    return s;
}

}  // namespace TestScreens
