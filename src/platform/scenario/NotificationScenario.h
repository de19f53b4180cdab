#pragma once

#include <QJsonValue>

#include <functional>

class ScenarioPlayer;
class ScriptedHost;

// The scenario events that script Notification Centre's store and the
// installed applications (test equipment, not a feature). A bad or missing
// field is reported in one line naming the event and the field, and the
// event is skipped:
//   "notification" {"id" (a whole number), "app" (a bundle id), "title",
//       "subtitle", "body", "ago" (seconds before now, default 0)} adds a
//       record delivered then, making the store when missing;
//   "notificationStore" {"present" (false removes the store, true makes an
//       empty one), "access" (Full Disk Access given or not)};
//   "apps" {"apps": [{"bundleID", "name" (as the file manager shows it),
//       "path"}]} the installed applications from now on.
// State lines gain "notifications": what `shown` answers.
namespace NotificationScenario {

void bind(ScenarioPlayer& scenario, ScriptedHost& host, std::function<QJsonValue()> shown);

}  // namespace NotificationScenario
