#pragma once

class AppDelegate;
class ScenarioPlayer;
class SimulatedHost;

// The scenario step that asks the application's browser source what plays
// (test equipment, not a feature; the media controller asks it on its own):
//   "browserSnapshot" {} takes a snapshot of the browsers in a background
//                     task, as the media controller does.
// State lines gain "media.browserTrack" (the last snapshot's {"trackID",
// "title", "artist", "playing", "position", "duration", "artworkURL"}, or
// null) and "media.blockedName" (the running browser known to refuse
// JavaScript, or null).
namespace BrowserSourceScenario {

void bind(ScenarioPlayer& scenario, AppDelegate& delegate, SimulatedHost& host);

}  // namespace BrowserSourceScenario
