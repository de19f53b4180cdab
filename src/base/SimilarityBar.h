#pragma once

#include <optional>

class UserDefaults;

namespace Settings {

// The similarity a face must reach for a scan to accept it, from
// "minSimilarity": the stored value, taken as a float, when it is above 0;
// otherwise (missing, 0, negative, not a number, or not a number type) 0.6.
// Read afresh at every scored frame, since nothing else keeps it. There is no
// floor: the bar only decides acceptance, while typing the saved password
// always asks for the stricter strong run.
float similarityBar(const UserDefaults& defaults);
// The same rule for a value already read; none when nothing is stored.
float similarityBar(std::optional<double> stored);

}  // namespace Settings
