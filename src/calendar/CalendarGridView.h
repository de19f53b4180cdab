#pragma once

#include "model/CalendarGridLayout.h"

// The calendar grid. So far the layout rules it shares with the island's
// sizing; the view itself comes with the calendar.
class CalendarGridView : public CalendarGridLayout {};
