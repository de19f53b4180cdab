#pragma once

class FaceSubsystem;
class ScenarioPlayer;

// Face unlock's own scenario events (test equipment, not a feature). A bad or
// missing field is reported in one line naming the event and the field, and
// the event is skipped.
//   "enrolledFace" {"embeddings": [[numbers], …]} stores that face through the
//                  face store, as a finished enrolment does, and logs the
//                  outcome ("enrolledFace: saved" or "enrolledFace: …" with
//                  the error).
// (Who the camera's frames show is the simulated desktop's to script: its
// "faces" event.)
// Once "enrolledFace" has played, the state lines' "face" gains {"enrolled",
// "samples"}, read from the store (counts only, never an embedding).
namespace FaceUnlockScenarioEvents {

void bind(ScenarioPlayer& scenario, FaceSubsystem& subsystem);

}  // namespace FaceUnlockScenarioEvents
