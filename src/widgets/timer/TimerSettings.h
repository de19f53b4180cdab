#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

class Sounds;
class UserDefaults;

// The timer's settings: the lengths offered as presets, the user's presets,
// how a preset is written, the sounds it may ring with and whether the sound
// repeats. Each is read from the settings at the moment of use.
namespace TimerSettings {

// The lengths (minutes) the settings offer as presets, in order.
const QList<double>& choices();

// The user's preset lengths (minutes) from "timerPresets": only values among
// choices() are kept (duplicates too), sorted ascending; when nothing is left,
// or the stored value is missing, not a list or holds a non-number, the
// built-in list 1, 3, 5, 10, 15, 30, 60. Never empty. The stored value is not
// repaired.
QList<double> presets(const UserDefaults& defaults);
// Stores `minutes` sorted ascending, each length once, otherwise as given
// (the reader filters).
void setPresets(UserDefaults& defaults, QList<double> minutes);

// How a preset circle writes `minutes`: the number and its unit. Whole hours
// from an hour on are hours ("1", "hr"); anything else is whole minutes
// ("90", "min"; a fraction is cut off).
std::pair<QString, QString> label(double minutes);

// The alert sounds the timer can ring with, sorted; a stored sound that is
// not among them never plays.
QStringList sounds(const Sounds& sounds);

// The name of the sound a finished timer rings with: "timerSound", "Glass"
// when missing or not text; "" means no sound.
QString sound(const UserDefaults& defaults);

// Whether the finished timer's sound repeats: "timerRepeats", true when
// missing or not a Boolean.
bool repeats(const UserDefaults& defaults);

}  // namespace TimerSettings
