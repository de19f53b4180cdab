#pragma once

#include <QList>

class UserDefaults;

// The timer's settings. So far the lengths offered and the user's presets;
// the rest arrives with the timer engine.
namespace TimerSettings {

// The lengths (minutes) the settings offer as presets, in order.
const QList<double>& choices();

// The user's preset lengths (minutes) from "timerPresets": only values among
// choices() are kept (duplicates too), sorted ascending; when nothing is left,
// or the stored value is missing, not a list or holds a non-number, the
// built-in list 1, 3, 5, 10, 15, 30, 60. Never empty. The stored value is not
// repaired.
QList<double> presets(const UserDefaults& defaults);

}  // namespace TimerSettings
