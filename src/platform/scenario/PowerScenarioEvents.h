#pragma once

class ScenarioPlayer;
class ScriptedHost;

// The scenario events of the headphones' report, the audio devices around it
// and the power sources (test equipment, not a feature). Each reports a bad
// or missing field in one line naming the event and the field, and is skipped:
//   "headphones"  {"report": the profiler's JSON report, or "reportFile": a
//                 file beside the scenario holding one, or "fails": true (the
//                 profiler cannot be launched); "delay": seconds before each
//                 answer; "hang": true (it never answers: the 15 s limit ends
//                 each run)} sets what every later run answers;
//   "audioDevice" {"name", "transport" (builtIn, usb, bluetooth, bluetoothLE,
//                 …), "uid" (default: the name), "connected" (default true)}
//                 adds or removes a device without making it the default
//                 output; the device list's notice follows;
//   "power"       {"sources": [{"Type", "Current Capacity", "Max Capacity",
//                 "Is Charging", "Power Source State", "Time to Full Charge",
//                 "Time to Empty"}]} replaces the power sources and posts one
//                 change notice;
//   "assertions"  {"refuse": a status} makes the power manager refuse every
//                 new assertion with that status (0 accepts them again).
namespace PowerScenarioEvents {

void bind(ScenarioPlayer& scenario, ScriptedHost& host);

}  // namespace PowerScenarioEvents
