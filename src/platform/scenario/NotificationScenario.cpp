/*
 * Turns three scripted events into changes of the simulated notification store and workspace, and
 * adds a section to the state line. bind ties each event name to a handler, which checks the
 * fields first, then looks up its simulated part, and makes its change after both have succeeded,
 * so a refused event leaves the simulation as it was. Changes to the store's contents go to the
 * database file through NotificationStoreBuilder and are followed by announceWritten. The handlers
 * hold references to the player and the host, so both must outlive them.
 */
#include "platform/scenario/NotificationScenario.h"

#include "platform/Clock.h"
#include "platform/scenario/NotificationStoreBuilder.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "platform/sim/ScriptedHost.h"
#include "platform/sim/stores/SimNotificationDatabase.h"
#include "platform/sim/workspace/SimWorkspace.h"

#include <QJsonArray>
#include <QJsonObject>

namespace NotificationScenario {

namespace {

// An application that takes longer than an hour to start is a mistake in the script.
constexpr double kMaxStartAfter = 3600;

// Reports the missing store itself, so callers just return on null. They call it after their field
// checks, so a bad field is reported ahead of a missing store.
SimNotificationDatabase* simulatedDatabase(const ScenarioPlayer& scenario, ScriptedHost& host, const QString& event) {
    auto* database = host.simulated<SimNotificationDatabase>();
    if (!database) scenario.report("scenario: \"" + event + "\" needs the simulated notification store — skipped");
    return database;
}

void notification(ScenarioPlayer& scenario, ScriptedHost& host, const QJsonObject& data) {
    const QString event = QStringLiteral("notification");
    // toInteger answers 0 for a number with a fraction, so 7.5 is compared with 0 and refused,
    // while 7 equals itself and passes.
    if (!data["id"].isDouble() || data["id"].toDouble() != double(data["id"].toInteger()))
        return scenario.badField(event, "id", "a whole number");
    if (!data["app"].isString() || data["app"].toString().isEmpty())
        return scenario.badField(event, "app", "a bundle identifier");
    for (const char* field : {"title", "subtitle", "body"})
        if (data.contains(field) && !data[field].isString()) return scenario.badField(event, field, "text");
    // The upper limit also keeps the conversion to milliseconds below in range: 1e15 seconds
    // become 1e18, which still fits a qint64.
    if (data.contains("ago") &&
        (!data["ago"].isDouble() || data["ago"].toDouble() < 0 || data["ago"].toDouble() > ScenarioPlayer::kMaxSeconds))
        return scenario.badField(event, "ago", "seconds, from 0 to 1e15");
    auto* database = simulatedDatabase(scenario, host, event);
    if (!database) return;
    NotificationStoreBuilder::Note note;
    note.id = data["id"].toInteger();
    note.bundleID = data["app"].toString();
    note.title = data["title"].toString();
    note.subtitle = data["subtitle"].toString();
    note.body = data["body"].toString();
    // Counted back from the host's clock, not the system's. An "ago" of 90.5 subtracts 90500 ms,
    // and a missing one subtracts nothing.
    const QDateTime delivered = host.clock().now().addMSecs(-qint64(data["ago"].toDouble(0) * 1000));
    note.delivered = NotificationStoreBuilder::referenceSeconds(delivered);
    QString error;
    if (!NotificationStoreBuilder::add(database->path(), note, false, &error))
        scenario.report("scenario: \"notification\" could not be stored — " + error);
    database->announceWritten();
}

// Needs at least one of its two fields. Access is applied before the store is made or removed, so
// an event with both has the new access in place when the change is announced.
void store(ScenarioPlayer& scenario, ScriptedHost& host, const QJsonObject& data) {
    const QString event = QStringLiteral("notificationStore");
    if (!data.contains("present") && !data.contains("access"))
        return scenario.badField(event, "present", "true or false");
    for (const char* field : {"present", "access"})
        if (data.contains(field) && !data[field].isBool()) return scenario.badField(event, field, "true or false");
    auto* database = simulatedDatabase(scenario, host, event);
    if (!database) return;
    if (data.contains("access")) database->setFullDiskAccess(data["access"].toBool());
    if (!data.contains("present")) return;
    if (!data["present"].toBool()) {
        NotificationStoreBuilder::remove(database->path());
        return database->announceWritten();
    }
    QString error;
    // Tables are made only where missing, so a store that already exists keeps its records; a
    // "present": false event beforehand gives an empty one.
    if (!NotificationStoreBuilder::create(database->path(), &error))
        scenario.report("scenario: \"notificationStore\" could not make the store — " + error);
    database->announceWritten();
}

void apps(ScenarioPlayer& scenario, ScriptedHost& host, const QJsonObject& data) {
    const QString event = QStringLiteral("apps");
    if (!data["apps"].isArray()) return scenario.badField(event, "apps", "a list of applications");
    QList<SimWorkspace::InstalledApplication> installed;
    for (const auto& value : data["apps"].toArray()) {
        // An entry that is no object becomes an empty one here and is refused for its missing
        // "bundleID".
        const QJsonObject app = value.toObject();
        for (const char* field : {"bundleID", "name", "path"})
            if (!app[field].isString() || app[field].toString().isEmpty())
                return scenario.badField(event, QStringLiteral("apps.") + field, "text");
        // Stays empty when the script gives no delay, which keeps that case apart from a delay of
        // 0.
        std::optional<double> startAfter;
        if (app.contains("startAfter")) {
            const double after = app["startAfter"].toDouble(-1);
            if (!app["startAfter"].isDouble() || !(after >= 0 && after <= kMaxStartAfter))
                return scenario.badField(event, "apps.startAfter", "seconds from 0 to 3600");
            startAfter = after;
        }
        installed.append({app["bundleID"].toString(), app["name"].toString(), app["path"].toString(), startAfter});
    }
    // Without BRIMVALE_OUT the workspace is this desktop's, which a scenario cannot script.
    auto* workspace = host.simulated<SimWorkspace>();
    if (!workspace)
        return scenario.report(
            QStringLiteral("scenario: \"apps\" needs the simulated desktop (set BRIMVALE_OUT) — skipped"));
    workspace->setApplications(std::move(installed));
}

}  // namespace

void bind(ScenarioPlayer& scenario, ScriptedHost& host, std::function<QJsonValue()> shown) {
    scenario.on("notification", [&scenario, &host](const QJsonObject& data) { notification(scenario, host, data); });
    scenario.on("notificationStore", [&scenario, &host](const QJsonObject& data) { store(scenario, host, data); });
    scenario.on("apps", [&scenario, &host](const QJsonObject& data) { apps(scenario, host, data); });
    // The closure owns `shown` and calls it each time the section runs, so the value is current
    // rather than the one at binding.
    scenario.addStateSection([shown = std::move(shown)](QJsonObject& line) { line["notifications"] = shown(); });
}

}  // namespace NotificationScenario
