#pragma once

#include <QString>

#include <functional>

class MediaSubsystem;
class ScenarioPlayer;
class ScriptedHost;

// Media playback's scenario events (test equipment, not a feature). For the
// player modes and the Spotify login, standing in for the settings window's
// Spotify block:
//   "spotifyLogin"    {"clientID"} stores the client ID and starts a login;
//   "spotifyLogout"   forgets the account;
//   "authorize"       {"code"} or {"error"}: the simulated browser comes back
//                     from the last authorize address opened, with its state,
//                     through the URL scheme (`openUrl`);
// and asking the browser source what plays (the media controller asks it on
// its own):
//   "browserSnapshot" {} takes a snapshot of the browsers in a background
//                     task, as the media controller does.
// State lines gain "media.modes" {shuffle, repeat, canRepeatOne, favourite,
// canFavourite}, "media.spotify" {isLoggedIn, status}, "media.browserTrack"
// (the last snapshot's {"trackID", "title", "artist", "playing", "position",
// "duration", "artworkURL"}, or null) and "media.blockedName" (the running
// browser known to refuse JavaScript, or null).
namespace MediaScenarioEvents {

void bind(ScenarioPlayer& scenario, MediaSubsystem& media, ScriptedHost& host,
          std::function<void(const QString& url)> openUrl);

}  // namespace MediaScenarioEvents
