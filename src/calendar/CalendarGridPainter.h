#pragma once

#include "calendar/CalendarGridFrame.h"

#include <QPainter>

class HitRegions;

// Draws a laid-out calendar grid as it is: fills, then symbols, then texts
// (each on one line, cut again should the fonts run wider than measured);
// adds its regions to `hits` when given.
namespace CalendarGridPainter {

void draw(QPainter& painter, const CalendarGridFrame& frame, HitRegions* hits);

}  // namespace CalendarGridPainter
