#pragma once

class ScenarioPlayer;
class ScriptedHost;

// The scenario event of the sound-output tap (test equipment, not a
// feature). A bad or missing field is reported in one line naming the event
// and the field, and the event is skipped:
//   "audioTap" {"tone": {"amplitude" (0…1), "hz" (above 0), "seconds" (up
//              to 60)}} pushes a stereo sine into the running tap, or
//              {"silence": seconds} pushes zeros, in 1,024-frame buffers at
//              48 kHz (nothing while the tap is not running); {"fail":
//              "<step>", "status": n} makes that set-up step ("tap",
//              "output", "uid", "aggregate", "ioproc", "start") answer n
//              from then on (0 lets it succeed again).
namespace AudioTapScenarioEvents {

void bind(ScenarioPlayer& scenario, ScriptedHost& host);

}  // namespace AudioTapScenarioEvents
