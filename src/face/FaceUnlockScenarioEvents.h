#pragma once

class FaceSubsystem;
class ScenarioPlayer;
class ScriptedFaceLandmarker;

// Face unlock's own scenario events (test equipment, not a feature). A bad or
// missing field is reported in one line naming the event and the field, and
// the event is skipped.
//   "enrolledFace" {"embeddings": [[numbers], …]} stores that face through the
//                  face store, as a finished enrolment does, and logs the
//                  outcome ("enrolledFace: saved" or "enrolledFace: …" with
//                  the error).
//   "faces"        {"frames": [{"count" (default 1), "openness", "yaw", "pitch"
//                  (degrees), "quality", "fail" (true or how many searches of
//                  the frame fail), "similarity"}]} scripts the landmarker the
//                  camera's frames go through, one frame after another, the
//                  last one staying; "similarity" s gives the face the
//                  embedding [s, √(1 − s²)], as against an enrolled [[1, 0]].
// Once "enrolledFace" has played, the state lines' "face" gains {"enrolled",
// "samples"}, read from the store (counts only, never an embedding).
namespace FaceUnlockScenarioEvents {

// Hands the subsystem a scripted landmarker for "faces".
void bind(ScenarioPlayer& scenario, FaceSubsystem& subsystem);
// "faces" alone, scripting `landmarker`.
void bindFaces(ScenarioPlayer& scenario, ScriptedFaceLandmarker& landmarker);

}  // namespace FaceUnlockScenarioEvents
