#pragma once

class AppDelegate;
class ScenarioPlayer;
class ScriptedHost;

// The scenario events that reach into the application rather than the
// simulated desktop (test equipment, not a feature). Each reports a bad or
// missing field in one line naming the event and the field, and is skipped.
// Each subsystem's own events come through its front door's binding
// (WidgetsScenarioEvents, LyricsScenarioEvents, LockScreenScenarioEvents,
// CalendarScenarioEvents, MediaScenarioEvents, FaceUnlockScenarioEvents),
// bound here in one call each; each registers the views it draws for the
// "render" event with the player, as the settings' previews do here.
//   "tap"        {"display", "region", "x" (fraction across, default 0.5), "right"}
//                clicks a named hit region of that display's island as drawn now;
//                with a "window", a control of the program's windows
//                (SettingsScenarioEvents, bound here with the windows' other events);
//   "scroll"     {"display", "region" or "x"/"y" (points in the panel, from its top
//                left), "dy", "precise", "phase", "momentum", "inverted"} scrolls over
//                the island as a wheel event: a region that takes scrolls (a digit
//                wheel) gets it, else the window and its panel;
//   "slide"      {"display", "region", "from", "to" (fractions across it, -1 to 2:
//                below 0 or above 1 is past its ends), "hold"} presses at one
//                fraction, moves to the other and releases unless held;
//   "slideCancel" {"display"} makes the island's window lose the mouse mid-drag;
//   "section"    {"section"} picks the hovered tab by its raw value;
//   "hook"       {"name", "value", "display"} calls one settings hook, as the
//                settings window does (switches take "value", actions nothing);
//   "defaults"   {"key", "value"} writes a setting through the typed key table
//                (null removes it);
//   "clock"      {"now" (ISO 8601), "zone" (IANA)} moves the wall clock and the
//                time zone texts are formatted in; monotonic time and timers stay;
//   "webService" {"name", "routes": {path: {"status", "body", "holdSeconds",
//                "close"}}} serves those routes from a loopback server for the
//                run and points the service there, leaving the settings alone;
//   "url"        {"url"} hands any URL to the URL scheme, as a page could;
//   "typePassword" {} types the saved password on the lock screen, as a strong
//                face match does, and logs the outcome.
namespace ScenarioEvents {

void registerEvents(ScenarioPlayer& scenario, AppDelegate& delegate, ScriptedHost& host);

}  // namespace ScenarioEvents
