#pragma once

class ScenarioPlayer;
class ScriptedHost;

// The scenario events of the keyboard's level keys, Accessibility trust, the
// display's brightness and the clipboard (test equipment, not a feature).
// Each reports a bad or missing field in one line naming the event and the
// field, and is skipped:
//   "key"         {"key": "volumeUp", "volumeDown", "brightnessUp",
//                 "brightnessDown" or "mute", "shift", "option", "up" (a
//                 key-up)} or raw {"type", "subtype", "data1"}: a
//                 system-defined event reaches the session's event taps;
//   "tapDisabled" {"reason": "timeout" or "userInput"}: the system turns the
//                 taps off and tells them so;
//   "trust"       {"trusted", "postEvents"}: the process's Accessibility trust
//                 and its permission to post key events (either or both);
//   "reduceMotion" {"on"}: the system's setting to reduce motion;
//   "brightness"  {"level" (0 to 1), "functions" (whether the display
//                 framework loads; heeded until its first use)}: the built-in
//                 display's brightness (the first display without one);
//   "copy"        {"text", "types": [...]} another application copies: the
//                 text (none: no text at all) with those types.
// State lines gain "volume" and "muted" (the default output's, null without
// one), "brightness" (null without one) and "keys" {"swallowed", "passed"}.
// Copied texts reach state lines only through the clipboard history.
namespace KeysScenarioEvents {

void bind(ScenarioPlayer& scenario, ScriptedHost& host);

}  // namespace KeysScenarioEvents
