/*
 * Turns the Bluetooth report's JSON into one headphone reading. parse() walks from the first
 * controller to its connected devices and stops at the first with a level, while percent() turns
 * each raw value into a whole number or none. Neither limits a level to 0 to 100, so callers must
 * cope with values outside it.
 */
#include "widgets/batteries/BluetoothBattery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace BluetoothBattery {

std::optional<int> percent(const QJsonValue& value) {
    if (value.isString()) {
        const QString whole = value.toString();  // the view below must not outlive it
        QStringView text(whole);
        const auto trimmed = [](QChar c) { return c == u'%' || c == u' '; };
        while (!text.isEmpty() && trimmed(text.front())) text = text.mid(1);
        while (!text.isEmpty() && trimmed(text.back())) text.chop(1);
        QStringView digits = text;
        // The sign is skipped only for the digit check; `text` keeps it for the conversion. "+80%"
        // is trimmed to "+80", checked as "80" and read as 80, while "4 5" is refused for its
        // inner space.
        if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-')) digits = digits.mid(1);
        if (digits.isEmpty()) return std::nullopt;
        for (const QChar c : digits)
            if (c < u'0' || c > u'9') return std::nullopt;
        bool ok = false;
        const int level = text.toInt(&ok);
        // With only digits left, the conversion fails just for a number too large for an int.
        return ok ? std::optional(level) : std::nullopt;
    }
    if (value.isDouble()) {
        // Converting a value outside the int range (or not finite) is undefined.
        const double number = std::trunc(value.toDouble());
        if (!std::isfinite(number) || number < double(std::numeric_limits<int>::min()) ||
            number > double(std::numeric_limits<int>::max()))
            return std::nullopt;
        return int(number);
    }
    return std::nullopt;
}

std::optional<BatteryReading> parse(const QByteArray& report) {
    const QJsonDocument doc = QJsonDocument::fromJson(report);
    if (!doc.isObject()) return std::nullopt;
    const QJsonValue controllers = doc.object().value(QLatin1StringView("SPBluetoothDataType"));
    if (!controllers.isArray() || controllers.toArray().isEmpty() || !controllers.toArray().first().isObject())
        return std::nullopt;
    const QJsonValue connected = controllers.toArray().first().toObject().value(QLatin1StringView("device_connected"));
    if (!connected.isArray() || connected.toArray().isEmpty()) return std::nullopt;
    for (const QJsonValue& entry : connected.toArray()) {
        // An entry that is not an object ends the search with no reading, whereas a member that is
        // not one is only skipped.
        if (!entry.isObject()) return std::nullopt;
        const QJsonObject members = entry.toObject();
        for (auto it = members.begin(); it != members.end(); ++it) {
            if (!it.value().isObject()) continue;
            const QJsonObject device = it.value().toObject();
            const auto level = [&device](const char* key) { return percent(device.value(QLatin1StringView(key))); };
            std::optional<int> left = level("device_batteryLevelLeft");
            // A device with a single level has it stored as the left one, which the card then
            // shows as a pip without a side.
            if (!left) left = level("device_batteryLevelMain");
            if (!left) left = level("device_batteryLevelCombined");
            const std::optional<int> right = level("device_batteryLevelRight");
            const std::optional<int> caseLevel = level("device_batteryLevelCase");
            // The member's key serves as the device's name.
            if (left || right || caseLevel) return BatteryReading{it.key(), left, right, caseLevel};
        }
    }
    return std::nullopt;
}

}  // namespace BluetoothBattery
