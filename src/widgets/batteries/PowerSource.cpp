/*
 * Turns loosely typed power-source descriptions into a PowerReading. The list is searched for the
 * internal battery, and its values are checked by type before use, with a fallback for whatever
 * does not fit. The overload taking PowerSources fetches the current list and hands it to the same
 * code.
 */
#include "widgets/batteries/PowerSource.h"

#include "platform/machine/PowerSources.h"

#include <cmath>
#include <limits>

namespace PowerSource {

namespace {

// An integer value; none for any other type, or a number that is not whole or beyond the int range.
std::optional<int> integer(const QVariantMap& description, const char* key) {
    const QVariant value = description.value(QLatin1StringView(key));
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong: break;
    case QMetaType::Double: {
        // JSON numbers arrive as doubles; a whole one is an integer.
        const double d = value.toDouble();
        if (!std::isfinite(d) || d != std::trunc(d)) return std::nullopt;
        break;
    }
    default: return std::nullopt;
    }
    bool ok = false;
    const qlonglong n = value.toLongLong(&ok);
    // The range is checked on the 64-bit value, before the narrowing cast could change it.
    if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
    return int(n);
}

}  // namespace

std::optional<PowerReading> read(const QList<QVariantMap>& sources) {
    for (const QVariantMap& description : sources) {
        const QVariant type = description.value(QStringLiteral("Type"));
        if (type.typeId() != QMetaType::QString || type.toString() != QLatin1StringView("InternalBattery")) continue;
        const int current = integer(description, "Current Capacity").value_or(0);
        const int maximum = integer(description, "Max Capacity").value_or(100);
        const QVariant charging = description.value(QStringLiteral("Is Charging"));
        const QVariant state = description.value(QStringLiteral("Power Source State"));
        PowerReading reading;
        // The type is checked first because QVariant would also convert numbers and strings to a
        // bool.
        reading.isCharging = charging.typeId() == QMetaType::Bool && charging.toBool();
        reading.isPlugged = state.typeId() == QMetaType::QString && state.toString() == QLatin1StringView("AC Power");
        // The estimate's key follows the charging state, so a battery that is plugged in but not
        // charging is asked for its time to empty.
        const auto minutes = integer(description, reading.isCharging ? "Time to Full Charge" : "Time to Empty");
        // Zero and negative estimates count as no estimate.
        if (minutes && *minutes >= 1) reading.minutesLeft = minutes;
        // A maximum below 1 would divide by zero or turn the sign, so it reads as empty. The casts
        // keep the fraction: 40 of 50 gives 0.8. The result is not limited to 1.
        reading.charge = maximum < 1 ? 0.0 : double(current) / double(maximum);
        return reading;
    }
    return std::nullopt;
}

std::optional<PowerReading> read(const PowerSources& sources) { return read(sources.sources()); }

}  // namespace PowerSource
