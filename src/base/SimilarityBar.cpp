#include "base/SimilarityBar.h"

#include "base/SettingsKeys.h"

namespace Settings {

float similarityBar(const UserDefaults& defaults) { return similarityBar(minSimilarity.value(defaults)); }

float similarityBar(std::optional<double> stored) {
    constexpr float kDefault = 0.6f;
    if (!stored) return kDefault;
    // Narrowed first, as the scan compares floats: a value too small for a
    // float would otherwise pass as above 0 and let any face through. NaN
    // fails the comparison and takes the default too.
    const auto bar = float(*stored);
    return bar > 0 ? bar : kDefault;
}

}  // namespace Settings
