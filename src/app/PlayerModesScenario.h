#pragma once

class AppDelegate;
class ScenarioPlayer;
class SimulatedHost;

// Scenario events for the player modes and the Spotify login, standing in
// for the settings window's Spotify block (test equipment, not a feature):
//   "spotifyLogin"  {"clientID"} stores the client ID and starts a login;
//   "spotifyLogout" forgets the account;
//   "authorize"     {"code"} or {"error"}: the simulated browser comes back from
//                   the last authorize address opened, with its state, through
//                   the URL scheme;
//   "url"           {"url"} hands any URL to the URL scheme, as a page could.
// State lines gain "media.modes" {shuffle, repeat, canRepeatOne, favourite,
// canFavourite} and "media.spotify" {isLoggedIn, status}.
namespace PlayerModesScenario {

void bind(ScenarioPlayer& scenario, AppDelegate& delegate, SimulatedHost& host);

}  // namespace PlayerModesScenario
