#pragma once

class ScenarioPlayer;
class ScriptedHost;

// The scenario events that drive the simulated browsers and the audio
// processes (test equipment, not a feature). "app" is a browser's bundle id;
// "window" and "index" count from 0 (an index past the end adds a window or a
// tab). Each reports a bad or missing field in one line naming the event and
// the field, and is skipped:
//   "tab"      {"app", "window", "index", "url", "title", "media": {"paused",
//              "currentTime", "duration" (null: not known yet), "volume" (0…1)},
//              "session": {"title", "artist", "album", "artwork": [addresses]},
//              "ad", "buttons": ["previous", "next"], "history": [addresses]}
//              adds or replaces a tab, which becomes its window's active tab;
//   "closeTab" {"app", "window", "index"};
//   "browser"  {"app", "javaScript" (JavaScript from Apple Events allowed),
//              "unresponsive"};
//   "audioProcesses" {"processes": [{"bundleID", "output"}]} or {"unreadable": true}.
// "launch" and "terminate" (the player events) start and quit a browser; a
// browser that quits loses its windows.
// State lines gain "media.browsers": {bundle id: {"javaScript",
// "unresponsive", "tabs": [{"window", "index", "url", "title", "paused",
// "currentTime", "volume"}]}} for each running simulated browser.
namespace BrowserScenarioEvents {

void bind(ScenarioPlayer& scenario, ScriptedHost& host);

}  // namespace BrowserScenarioEvents
