#pragma once

#include "calendar/views/CalendarGridFrame.h"

#include <QPainter>

class HitRegions;

// Draws a laid-out calendar grid as it is: fills, then symbols, then texts
// (each on one line, as the layout cut it to fit);
// adds its regions to `hits` when given.
namespace CalendarGridPainter {

void draw(QPainter& painter, const CalendarGridFrame& frame, HitRegions* hits);

}  // namespace CalendarGridPainter
