/*
 * Connects scenario events to the widgets. The timer and alarm handlers check their JSON fields,
 * report a bad one to the player and otherwise call the timer controller; power, shelf and
 * notification events are bound by their own modules. The state section adds the widgets' part and
 * the keep-awake state to a line. The callbacks hold references to the player, the subsystem or
 * the host, so these must still exist whenever one runs.
 */
#include "widgets/WidgetsScenarioEvents.h"

#include "model/IslandModel.h"
#include "platform/scenario/NotificationScenario.h"
#include "platform/scenario/PowerScenarioEvents.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "platform/sim/ScriptedHost.h"
#include "widgets/WidgetsSubsystem.h"
#include "widgets/batteries/BatteryStateLine.h"
#include "widgets/notifications/NotificationController.h"
#include "widgets/shelf/ShelfScenarioEvents.h"
#include "widgets/timer/TimerController.h"

#include <cmath>

namespace WidgetsScenarioEvents {

namespace {

void timer(ScenarioPlayer& scenario, WidgetsSubsystem& widgets, const QJsonObject& data) {
    const double minutes = data["minutes"].toDouble();
    // Written as !(minutes > 0) so that NaN fails too. A missing field reads as 0, but isDouble
    // already rejects it.
    if (!data["minutes"].isDouble() || !(minutes > 0) || !std::isfinite(minutes))
        return scenario.badField("timer", "minutes", "a number of minutes above 0");
    // Until the launch step has made the timers, a valid event does nothing and reports nothing.
    if (auto* timers = widgets.timers()) timers->start(minutes);
}

// A whole number in lo…hi from data[field], or none (reported).
std::optional<int> wholeIn(ScenarioPlayer& scenario, const QJsonObject& data, const QString& event,
                           const QString& field, int lo, int hi) {
    const double value = data[field].toDouble(-1);
    // For an hour, 7 passes, 7.5 differs from its floor 7, and 24 lies above hi. What passes is
    // whole and within int bounds, so the cast below loses nothing.
    if (!data[field].isDouble() || value != std::floor(value) || value < lo || value > hi) {
        scenario.badField(event, field, QStringLiteral("a whole number from %1 to %2").arg(lo).arg(hi));
        return std::nullopt;
    }
    return int(value);
}

void alarm(ScenarioPlayer& scenario, WidgetsSubsystem& widgets, const QJsonObject& data) {
    const auto hour = wholeIn(scenario, data, "alarm", "hour", 0, 23);
    // The first bad field ends the event: hour 24 with minute 75 reports only the hour.
    if (!hour) return;
    const auto minute = wholeIn(scenario, data, "alarm", "minute", 0, 59);
    if (!minute) return;
    if (auto* timers = widgets.timers()) timers->alarm(*hour, *minute);
}

}  // namespace

void bind(ScenarioPlayer& scenario, WidgetsSubsystem& widgets, ScriptedHost& host) {
    scenario.on("timer", [&](const QJsonObject& data) { timer(scenario, widgets, data); });
    scenario.on("alarm", [&](const QJsonObject& data) { alarm(scenario, widgets, data); });
    PowerScenarioEvents::bind(scenario, host);
    ShelfScenarioEvents::bind(scenario, widgets, host);
    // The clock is read when the description is asked for, not at binding.
    NotificationScenario::bind(scenario, host, [&widgets, &host] {
        return QJsonValue(NotificationController::describe(widgets.model().notifications(), host.clock().now()));
    });
    scenario.addStateSection([&widgets, &host](QJsonObject& line) {
        widgets.describe(line);
        QList<PowerAssertions::Kind> held;
        for (const auto& assertion : host.form<SimPowerAssertions>().held()) held.append(assertion.kind);
        BatteryStateLine::describeKeepAwake(widgets.caffeine(), held, line);
    });
}

}  // namespace WidgetsScenarioEvents
