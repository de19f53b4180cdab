/*
 * Feeds hand-built profiler reports to BluetoothBattery and checks the one reading, or none, that
 * comes out. percent turns a single JSON value into a whole number, and parse goes through the
 * connected devices in order and stops at the first with a usable level. Both depend on their
 * argument alone, and input of the wrong shape gives no value.
 */
#include "widgets/batteries/BluetoothBattery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

// A report whose first controller lists `connected` (each element one object of devices).
QByteArray report(const QJsonArray& connected, const QJsonArray& disconnected = {}) {
    QJsonObject controller{{"device_connected", connected}};
    // The key is left out entirely when there is nothing to list under it.
    if (!disconnected.isEmpty()) controller["device_not_connected"] = disconnected;
    return QJsonDocument(QJsonObject{{"SPBluetoothDataType", QJsonArray{controller}}}).toJson();
}

QJsonObject device(const QString& name, const QJsonObject& properties) { return QJsonObject{{name, properties}}; }

}  // namespace

TEST(BluetoothBattery, PercentReadsTrimmedSignedWholeNumbersAndJsonNumbers) {
    // JSON text has no way to write infinity or NaN, so these values are built directly.
    const double inf = std::numeric_limits<double>::infinity();
    // In a text, spaces and percent signs are dropped from both ends and the rest must be a whole
    // number with an optional sign: " +80% " leaves +80, which is 80. A tab, an inner space or a
    // fraction gives none, as does a number too large for an int.
    const struct {
        // A JSON number is cut towards zero, so 80.9 gives 80 and -2.5 gives -2. 2147483647 is the
        // largest int and still passes; one more gives none. True is not taken as 1.
        QJsonValue value;
        std::optional<int> percent;
    } cases[] = {
        {"100%", 100},
        {"95 %", 95},
        {" +80% ", 80},
        {"-3%", -3},
        {"%%7%%", 7},
        {"80.5%", std::nullopt},
        {"\t80%", std::nullopt},
        {"80%\t", std::nullopt},
        {"8 0%", std::nullopt},
        {"", std::nullopt},
        {"%", std::nullopt},
        {"+", std::nullopt},
        {"99999999999%", std::nullopt},
        {80, 80},
        {80.9, 80},
        {-2.5, -2},
        {1e12, std::nullopt},
        {-1e12, std::nullopt},
        {2147483647.0, 2147483647},
        {2147483648.0, std::nullopt},
        {inf, std::nullopt},
        {std::nan(""), std::nullopt},
        {true, std::nullopt},
        {QJsonValue(QJsonValue::Null), std::nullopt},
        {QJsonValue(QJsonValue::Undefined), std::nullopt},
        {QJsonArray{80}, std::nullopt},
        {QJsonObject{{"level", 80}}, std::nullopt},
    };
    // The value is wrapped in an array for the failure text because a JSON document needs an array
    // or object at its top.
    for (const auto& c : cases)
        EXPECT_EQ(BluetoothBattery::percent(c.value), c.percent)
            << QJsonDocument(QJsonArray{c.value}).toJson(QJsonDocument::Compact).toStdString();
}

TEST(BluetoothBattery, ParseTakesTheFirstConnectedDeviceThatReportsALevel) {
    // The mouse comes first but has no level and is passed over. The later buds and the
    // disconnected headphones have levels and still must not be chosen.
    const QByteArray pro = report({device("Mouse", {{"device_minorType", "Mouse"}}),
                                   device("AirPods Pro", {{"device_batteryLevelLeft", "100%"},
                                                          {"device_batteryLevelRight", "95 %"},
                                                          {"device_batteryLevelCase", "47%"}}),
                                   device("Other Buds", {{"device_batteryLevelMain", "50%"}})},
                                  {device("Old Headphones", {{"device_batteryLevelMain", "10%"}})});
    EXPECT_EQ(BluetoothBattery::parse(pro), (BatteryReading{"AirPods Pro", 100, 95, 47}));

    // A main level, and a combined one below, goes into the left field, leaving right and case
    // empty.
    EXPECT_EQ(BluetoothBattery::parse(report({device("Speaker", {{"device_batteryLevelMain", "80%"}})})),
              (BatteryReading{"Speaker", 80, std::nullopt, std::nullopt}));
    EXPECT_EQ(BluetoothBattery::parse(report({device("Pad", {{"device_batteryLevelCombined", 64}})})),
              (BatteryReading{"Pad", 64, std::nullopt, std::nullopt}));
    // A case level alone is enough for a device to be chosen.
    EXPECT_EQ(BluetoothBattery::parse(report({device("Case only", {{"device_batteryLevelCase", "9%"}})})),
              (BatteryReading{"Case only", std::nullopt, std::nullopt, 9}));
}

TEST(BluetoothBattery, ParseGivesNoneForAnythingButTheExpectedReport) {
    const QByteArray onlyDisconnected = report({}, {device("Headphones", {{"device_batteryLevelMain", "10%"}})});
    // The rows go deeper step by step, from text that is no JSON to a device entry of the wrong
    // type, so each stops parse at a later point.
    const struct {
        const char* why;
        QByteArray data;
    } cases[] = {
        {"not JSON", "system_profiler: command not found"},
        {"empty output", ""},
        {"an array at the top", "[]"},
        {"no controllers", R"({"SPBluetoothDataType": []})"},
        {"controllers not a list", R"({"SPBluetoothDataType": {"device_connected": []}})"},
        {"no connected list", R"({"SPBluetoothDataType": [{}]})"},
        {"only disconnected devices", onlyDisconnected},
        {"connected devices without levels", report({device("Keyboard", {{"device_batteryLevelMain", "n/a"}})})},
        {"a device that is not an object", R"({"SPBluetoothDataType": [{"device_connected": [{"X": 5}]}]})"},
    };
    for (const auto& c : cases) EXPECT_EQ(BluetoothBattery::parse(c.data), std::nullopt) << c.why;
}
