/*
 * Turns four scenario events into changes on the simulated host: the answer the headphones' report
 * gives, the audio devices present, the power sources listed, and whether power assertions are
 * refused. bind registers one handler per event, and each handler checks its fields before it
 * touches the host, so an event reported through badField leaves the host as it was. The handlers
 * hold references to the scenario and the host, so both must outlive the events still waiting on
 * the clock. Only the audio device handler keeps something between events: a map from uid to
 * device id.
 */
#include "platform/scenario/PowerScenarioEvents.h"

#include "platform/files/SafeFile.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "platform/sim/ScriptedHost.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>

#include <cmath>
#include <limits>
#include <memory>

namespace PowerScenarioEvents {

namespace {

// The profiler's report is at most a few hundred kilobytes; a bigger file is a mistake.
constexpr qint64 kMaxReportBytes = 8 * 1024 * 1024;

void headphones(ScenarioPlayer& scenario, ScriptedHost& host, const QJsonObject& data) {
    // Built anew for each event, so a delay or hang set by an earlier event does not carry over.
    SimBluetoothReport::Script script;
    // Counts which fields are present, whatever they hold: a "report" beside "fails": false makes
    // 2 and is refused, and none of the three makes 0.
    const int given = int(data.contains("report")) + int(data.contains("reportFile")) + int(data.contains("fails"));
    if (given != 1)
        return scenario.badField("headphones", "report",
                                 "one of \"report\" (the JSON report), \"reportFile\" or \"fails\": true");
    if (data.contains("report")) {
        if (!data["report"].isObject()) return scenario.badField("headphones", "report", "the report as a JSON object");
        script.output = QJsonDocument(data["report"].toObject()).toJson(QJsonDocument::Compact);
    } else if (data.contains("reportFile")) {
        const QString name = data["reportFile"].toString();
        // A missing or non-text name comes out empty, and joined to the folder it would name the
        // folder itself, so no read is tried for it.
        const SafeFile::Read report = name.isEmpty()
                                          ? SafeFile::Read{}
                                          : SafeFile::read(QDir(scenario.baseDir()).filePath(name), kMaxReportBytes);
        if (report.status != SafeFile::Read::Status::Read)
            return scenario.badField(
                "headphones", "reportFile",
                QStringLiteral("a readable report file beside the scenario (\"%1\" is not)").arg(name));
        script.output = report.bytes;
    } else if (data["fails"] != QJsonValue(true)) {
        // Reached when "fails" is the one field given but is not exactly true, such as false or 1.
        // With true, the script keeps the output it was constructed with.
        return scenario.badField("headphones", "fails", "true");
    }
    if (data.contains("delay")) {
        // A value that is not a number becomes -1 here and fails the test below; without the
        // field, the script's own delay stands.
        const double delay = data["delay"].toDouble(-1);
        if (!data["delay"].isDouble() || !std::isfinite(delay) || delay < 0)
            return scenario.badField("headphones", "delay", "seconds, 0 or more");
        script.delay = delay;
    }
    if (data.contains("hang") && !data["hang"].isBool())
        return scenario.badField("headphones", "hang", "true or false");
    script.hang = data["hang"].toBool();
    host.form<SimBluetoothReport>().setScript(script);
}

// The uid, not the name, decides which device an event means: the same uid with another name
// changes the device already known, while a new uid makes a second one.
void audioDevice(ScenarioPlayer& scenario, ScriptedHost& host, QMap<QString, AudioDeviceID>& ids,
                 const QJsonObject& data) {
    const QString name = data["name"].toString();
    if (name.isEmpty()) return scenario.badField("audioDevice", "name", "the device's name");
    const auto transport = ScenarioPlayer::transportNamed(data["transport"].toString(QStringLiteral("builtIn")));
    if (!transport) return scenario.badField("audioDevice", "transport", "builtIn, usb, bluetooth, bluetoothLE, …");
    if (data.contains("uid") && (!data["uid"].isString() || data["uid"].toString().isEmpty()))
        return scenario.badField("audioDevice", "uid", "a text naming the device");
    if (data.contains("connected") && !data["connected"].isBool())
        return scenario.badField("audioDevice", "connected", "true or false");
    const QString uid = data["uid"].toString(name);
    SimAudioHardware& audio = host.audioHardware();
    // Kept apart from the ids audioOutput hands out.
    auto it = ids.find(uid);
    // Entries are never taken out of the map, so its size always gives an unused number: the first
    // uid gets 5000, the second 5001. A device that is disconnected and comes back under its uid
    // therefore has its old id again.
    if (it == ids.end()) it = ids.insert(uid, AudioDeviceID(5000 + ids.size()));
    if (!data["connected"].toBool(true)) return audio.removeDevice(it.value());
    AudioDevice device;
    device.id = it.value();
    device.name = name;
    device.uid = uid;
    device.transport = *transport;
    audio.addDevice(device);
}

// The whole list is checked before the host sees it, so one entry that is not an object leaves the
// earlier sources in place. An empty list is valid and leaves no sources. The keys inside each
// entry are passed on unchecked.
void power(ScenarioPlayer& scenario, ScriptedHost& host, const QJsonObject& data) {
    if (!data["sources"].isArray()) return scenario.badField("power", "sources", "a list of source descriptions");
    QList<QVariantMap> sources;
    for (const auto& source : data["sources"].toArray()) {
        if (!source.isObject()) return scenario.badField("power", "sources", "a list of objects");
        sources.append(source.toObject().toVariantMap());
    }
    host.form<SimPowerSources>().setSources(sources);
}

// Makes the power manager refuse every new assertion with that status; 0 accepts them again.
void assertions(ScenarioPlayer& scenario, ScriptedHost& host, const QJsonObject& data) {
    // The range is tested before the conversion below, because converting a double that does not
    // fit the integer type is undefined. 2.5 fails the floor test; a missing field fails isDouble.
    const double status = data["refuse"].toDouble(0.5);
    if (!data["refuse"].isDouble() || status != std::floor(status) || status < std::numeric_limits<qint32>::min() ||
        status > std::numeric_limits<qint32>::max())
        return scenario.badField("assertions", "refuse", "a whole number, 0 to accept assertions again");
    host.form<SimPowerAssertions>().setRefusal(PowerAssertions::Status(status));
}

}  // namespace

void bind(ScenarioPlayer& scenario, ScriptedHost& host) {
    scenario.on("headphones", [&scenario, &host](const QJsonObject& data) { headphones(scenario, host, data); });
    // Shared because bind returns before any event plays, and because start() copies the handler
    // into each timer: all copies must see one map, or the same uid could get different ids.
    auto ids = std::make_shared<QMap<QString, AudioDeviceID>>();
    scenario.on("audioDevice",
                [&scenario, &host, ids](const QJsonObject& data) { audioDevice(scenario, host, *ids, data); });
    scenario.on("power", [&scenario, &host](const QJsonObject& data) { power(scenario, host, data); });
    scenario.on("assertions", [&scenario, &host](const QJsonObject& data) { assertions(scenario, host, data); });
}

}  // namespace PowerScenarioEvents
