/*
 * Declares the calendar grid's spans and pairs each with its text in a table fixed at compile
 * time.
 */
#pragma once

#include "base/EnumText.h"

#include <array>
#include <utility>

// The span the calendar grid shows.
enum class CalendarScope { week, month, year };

template <>
struct EnumTexts<CalendarScope> {
    static constexpr std::array names{std::pair{CalendarScope::week, "week"}, std::pair{CalendarScope::month, "month"},
                                      std::pair{CalendarScope::year, "year"}};
};
