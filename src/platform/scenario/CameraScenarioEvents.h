#pragma once

#include <QString>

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
//            them), "analysis": "desktop" (the frames go through this
//            desktop's landmarker and face model, as a real camera's would;
//            chosen for the whole run when the program starts, see
//            analysesOnDesktop) or "scripted" (the default: the "faces"
//            event says what the frames show)}: every field is optional and
//            replaces what it names;
//   "frames" {"images": [picture files beside the scenario], "fps" (default
//            30), "loop" (default false), "firstAfter" (seconds after the
//            start, default 0), "empty" (samples without an image sent
//            first)}: what the camera delivers while it runs, each picture
//            scaled and cropped to 640×480 BGRA.
// From the first of them, state lines gain "camera" {"running", "device",
// "format", "centerStage", "prompts"}.
namespace CameraScenarioEvents {

void bind(ScenarioPlayer& scenario, ScriptedHost& host);

// Whether a "camera" event of the scenario file at `path` asks for the
// desktop's analysis. The face models are a service the host makes once, so
// the program asks this before it makes its host; a file that can't be read
// or parsed (the player reports it later) asks for nothing.
bool analysesOnDesktop(const QString& path);

}  // namespace CameraScenarioEvents
