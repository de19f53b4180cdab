#include <gtest/gtest.h>

#include "platform/screens/ScreenCoordinates.h"

using namespace ScreenCoordinates;

TEST(ScreenCoordinates, ConvertsBetweenTheDesktopsYUpAndQtsYDown) {
    const double firstHeight = 982;
    // A panel hanging from the top of the first screen, and one on a taller
    // screen beside it whose top is above the first one's.
    EXPECT_EQ(toQt(QRectF(306, 562, 900, 420), firstHeight), QRectF(306, 0, 900, 420));
    EXPECT_EQ(toQt(QRectF(2022, 660, 900, 420), firstHeight), QRectF(2022, -98, 900, 420));
    EXPECT_EQ(fromQt(QRectF(2022, -98, 900, 420), firstHeight), QRectF(2022, 660, 900, 420));
    EXPECT_EQ(pointToQt(QPointF(756, 970), firstHeight), QPointF(756, 12));
    EXPECT_EQ(pointFromQt(pointToQt(QPointF(10.5, -3), firstHeight), firstHeight), QPointF(10.5, -3));
}

TEST(ScreenCoordinates, PlacesScreenRectanglesAndPointsInAWindow) {
    const QRectF panel(306, 562, 900, 420);
    // The island at the panel's top edge, centred.
    EXPECT_EQ(toWindow(QRectF(660, 950, 192, 32), panel), QRectF(354, 0, 192, 32));
    EXPECT_EQ(toWindow(QRectF(306, 562, 10, 10), panel), QRectF(0, 410, 10, 10));
    // Window points count up from the window's bottom edge.
    EXPECT_EQ(windowPointFromQt(QPointF(12.9, 412.8), 420), QPointF(12.9, 420 - 412.8));
    EXPECT_EQ(windowPointFromQt(QPointF(0, 0), 420), QPointF(0, 420));
}
