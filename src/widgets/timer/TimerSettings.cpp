/*
 * Reads and writes the timer's settings and turns lengths into display text. presets() is
 * forgiving about what is stored, filtering against choices() and falling back to a built-in list,
 * so setPresets() has no need to validate. Nothing is cached between calls, so a changed setting
 * takes effect at the next read.
 */
#include "widgets/timer/TimerSettings.h"

#include "base/SettingsKeys.h"
#include "platform/sound/Sounds.h"

#include <algorithm>
#include <cmath>

namespace {

// Booleans and numeric text are refused, although QVariant would convert both to a double.
bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return true;
    default: return false;
    }
}

}  // namespace

namespace TimerSettings {

const QList<double>& choices() {
    static const QList<double> lengths{1, 2, 3, 5, 10, 15, 20, 25, 30, 45, 60, 90, 120};
    return lengths;
}

QList<double> presets(const UserDefaults& defaults) {
    QList<double> kept;
    const auto stored = Settings::timerPresets.value(defaults);
    // One non-number rejects the whole list, while an unlisted number is just dropped: 5, 7, 10
    // gives 5, 10, but 5, "10" gives the built-in list.
    if (stored && std::all_of(stored->begin(), stored->end(), isNumber)) {
        for (const auto& value : *stored)
            if (choices().contains(value.toDouble())) kept.append(value.toDouble());
    }
    std::sort(kept.begin(), kept.end());
    if (kept.isEmpty()) return {1, 3, 5, 10, 15, 30, 60};
    return kept;
}

void setPresets(UserDefaults& defaults, QList<double> minutes) {
    // Sorting comes first because std::unique removes equal neighbours only.
    std::sort(minutes.begin(), minutes.end());
    // A length twice would count as two presets where one circle shows.
    minutes.erase(std::unique(minutes.begin(), minutes.end()), minutes.end());
    QVariantList stored;
    for (const double m : minutes) stored.append(m);
    Settings::timerPresets.write(defaults, stored);
}

std::pair<QString, QString> label(double minutes) {
    // 120 gives "2", "hr"; 90 leaves a remainder of 30 and stays in minutes.
    if (minutes >= 60 && std::fmod(minutes, 60) == 0)
        return {QString::number(qint64(minutes / 60)), QStringLiteral("hr")};
    return {QString::number(qint64(minutes)), QStringLiteral("min")};
}

QStringList sounds(const Sounds& sounds) {
    QStringList names = sounds.names();
    names.sort();
    return names;
}

QString sound(const UserDefaults& defaults) { return Settings::timerSound.read(defaults, QStringLiteral("Glass")); }

bool repeats(const UserDefaults& defaults) { return Settings::timerRepeats.read(defaults, true); }

}  // namespace TimerSettings
