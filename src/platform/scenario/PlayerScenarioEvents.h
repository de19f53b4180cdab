#pragma once

class ScenarioPlayer;
class ScriptedHost;

// The scenario events that drive the simulated players and the applications
// around them (test equipment, not a feature). "player" is "spotify" or
// "music"; times are seconds. Each reports a bad or missing field in one line
// naming the event and the field, and is skipped:
//   "launch", "terminate" {"app": bundle id} starts or ends an application;
//   "queue"      {"player", "tracks": [{"id", "title", "artist", "album",
//                "duration", "artworkURL" (a relative path: a file beside the
//                scenario), "artwork" (an image file beside the scenario),
//                "artworkKind": "data" (default), "descriptor", "image" or
//                "reference"}], "index", "position", "playing", "notify"
//                (default true)} gives the player a new queue;
//   "play", "pause", "stop", "next", "previous" {"player"}: the user's hand;
//   "seek"       {"player", "position"} moves the position without a notification;
//   "volume"     {"player", "level"} (0 to 100);
//   "modes"      {"player", "shuffle", "repeat" (Spotify true or false, Music
//                "kRpO", "kAll" or "kRp1"), "favourite"};
//   "permission" {"app", "answer": "granted", "denied" or "undecided", "stall"
//                (how long the query takes), "whenAsked": "granted" or
//                "denied" (what the user answers a consent prompt)};
//   "latency"    {"player", "position", "volume"}: how long those reads take;
//   "notify"     {"player", "userInfo"} posts a raw notification of the player.
// State lines gain "media": {"players": {"spotify"|"music": {"running",
// "trackID", "title", "playing", "position", "volume", "shuffle", "repeat",
// "favourite", "writes"}}, "prompts": [bundle ids of the consent prompts, in
// order]}, while the players are the simulated ones.
namespace PlayerScenarioEvents {

void bind(ScenarioPlayer& scenario, ScriptedHost& host);

}  // namespace PlayerScenarioEvents
