#pragma once

#include <QDateTime>
#include <QString>

class UserDefaults;

// The choice between the 12-hour and the 24-hour clock, and the short time
// labels written with it.
namespace ClockStyle {

// True for the 24-hour clock: "24" gives true and "12" false (exactly so);
// otherwise the locale decides: 24-hour unless its preferred hour format
// carries a day period ("a"). The setting ("24", "12" or "auto", the
// default; any other value counts as "auto") is read afresh at each call.
bool uses24Hour(const UserDefaults& defaults);

// The date's short time label, as the calendar grid shows it: "15:05" or
// "15" on the hour with the 24-hour clock, "3:05 PM" or "3 PM" with the
// 12-hour clock (in the user's locale and time zone).
QString shortTime(const QDateTime& date, const UserDefaults& defaults);

}  // namespace ClockStyle
