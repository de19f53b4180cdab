/*
 * Writes the battery, charging and keep-awake state into a JSON object that the caller owns. Each
 * function sets its own keys and leaves the others alone, so they can be called on the same line
 * in any order. A missing value is written as null, which keeps the set of top-level keys the same
 * whatever the state.
 */
#include "widgets/batteries/BatteryStateLine.h"

#include "model/IslandModel.h"
#include "widgets/batteries/BandBattery.h"
#include "widgets/batteries/PowerController.h"
#include "widgets/keepawake/Caffeinate.h"

#include <QJsonArray>

namespace BatteryStateLine {

namespace {

// Tests for presence, so a level of 0 is written as 0 and not as null.
QJsonValue orNull(const std::optional<int>& value) { return value ? QJsonValue(*value) : QJsonValue::Null; }

QJsonValue describeReading(const std::optional<BatteryReading>& reading) {
    if (!reading) return QJsonValue::Null;
    return QJsonObject{{"name", reading->name},
                       {"left", orNull(reading->left)},
                       {"right", orNull(reading->right)},
                       {"case", orNull(reading->caseLevel)}};
}

}  // namespace

void describe(const IslandModel& model, const PowerController* power, QJsonObject& line) {
    line["battery"] = describeReading(model.battery());
    line["wired"] = describeReading(model.wired());
    line["showsBattery"] = model.showsBattery();
    if (const auto& reading = model.power())
        line["power"] = QJsonObject{{"charge", reading->charge},
                                    {"isCharging", reading->isCharging},
                                    {"isPlugged", reading->isPlugged},
                                    {"minutesLeft", orNull(reading->minutesLeft)}};
    else
        line["power"] = QJsonValue::Null;
    // `power` may be null; the value is then null, just as before a first reading.
    const auto plugged = power ? power->lastPlugged() : std::nullopt;
    line["lastPlugged"] = plugged ? QJsonValue(*plugged) : QJsonValue::Null;
}

void describeBand(const IslandModel& model, const MacBattery& mac, QJsonObject& line) {
    // Asks the label that the band itself paints, so the choice between headphones and Mac is made
    // in one place. A level of 20 gives "failure", 21 gives "text".
    const auto label = BandBattery(model, mac).label();
    line["band"] = label ? QJsonValue(QJsonObject{{"symbol", label->symbol},
                                                  {"percent", label->percent},
                                                  {"colour", BandBattery::isLow(label->percent) ? "failure" : "text"}})
                         : QJsonValue::Null;
}

void describeKeepAwake(const Caffeinate& caffeine, const QList<PowerAssertions::Kind>& held, QJsonObject& line) {
    QJsonArray types;
    // Keeps the order of `held`; with nothing held the array is empty, not null.
    for (const auto kind : held) types.append(PowerAssertions::typeName(kind));
    line["keepAwake"] = QJsonObject{{"isOn", caffeine.isOn()}, {"assertions", types}};
}

}  // namespace BatteryStateLine
