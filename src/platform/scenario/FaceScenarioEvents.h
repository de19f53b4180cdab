#pragma once

class ScenarioPlayer;
class ScriptedHost;

// The scenario events of the desktop around face unlock: the user's account,
// the login window, the keychain's dialog and the alerts' answers (test
// equipment, not a feature). Each reports a bad or missing field in one line
// naming the event and the field, and is skipped; one whose service is this
// desktop's own rather than the simulated one says so and is skipped.
//   "account"        {"short", "full", "password"}: the account's short and
//                    full names and its login password (each optional);
//   "loginWindow"    {"focus": "field", "window", "app" or "none", "app"
//                    (another application's bundle identifier; null: it has
//                    none), "subrole", "focusOnNudge", "refuseEvent" (the
//                    ordinal of the key event from now on that can't be
//                    made)}: what has the keyboard focus on the lock screen;
//                    characters typed into the field and a Return unlock the
//                    session when they are the account's password;
//   "keychainDialog" {"answer": "allow" or "deny", "silent"}: how the
//                    keychain's dialog is answered, and whether the saved
//                    unlock password reads without one;
//   "alerts"         {"answers": [{"button" (from 0), "field"}]}: the answers
//                    of the next alerts, in order (a field's text goes only
//                    into the field);
//   "touchID"        {"answer": "ok", "fail" or "none"}: how the next
//                    biometric confirmations are answered ("none": never,
//                    until the program gives up on them);
//   "faces"          {"frames": [{"count" (default 1), "openness", "yaw",
//                    "pitch" (degrees), "quality", "fail" (true or how many
//                    searches of the frame fail), "similarity"}]}: what the
//                    simulated landmarker finds in the camera's frames, one
//                    frame after another, the last one staying; "similarity"
//                    s gives the face the identity vector [s, √(1 − s²)], as
//                    against an enrolled [[1, 0]].
// Once one of these but "faces" has played, state lines gain "loginWindow" {"keyPairs",
// "unitsPerPair", "shifts", "returns", "accepted"} (counts, never characters)
// and "unlockPassword" {"saved", "sealed"}.
namespace FaceScenarioEvents {

// The keychain item of the saved unlock password: its service.
inline constexpr const char* kUnlockService = "com.halvane.app.unlock";

void bind(ScenarioPlayer& scenario, ScriptedHost& host);

}  // namespace FaceScenarioEvents
