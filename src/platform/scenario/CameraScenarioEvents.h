#pragma once

class ScenarioPlayer;
class ScriptedHost;

// The scenario events of the cameras (test equipment, not a feature). Each
// reports a bad or missing field in one line naming the event and the field,
// and is skipped:
//   "camera" {"devices": [{"id", "name", "type": "builtIn" or "iPhone",
//            "formats": [{"id", "centerStage"}], "active" (the active
//            format's index), "centerStageActive"}], "permission":
//            "authorized", "notDetermined", "denied" or "restricted",
//            "promptAnswer" (what the user answers when asked), "lockRefusal"
//            (the reason every configuration lock is refused; "" grants
//            them)}: every field is optional and replaces what it names;
//   "frames" {"images": [picture files beside the scenario], "fps" (default
//            30), "loop" (default false), "firstAfter" (seconds after the
//            start, default 0), "empty" (samples without an image sent
//            first)}: what the camera delivers while it runs, each picture
//            scaled and cropped to 640×480 BGRA.
// From the first of them, state lines gain "camera" {"running", "device",
// "format", "centerStage", "prompts"}.
namespace CameraScenarioEvents {

void bind(ScenarioPlayer& scenario, ScriptedHost& host);

}  // namespace CameraScenarioEvents
