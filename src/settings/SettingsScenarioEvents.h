#pragma once

#include <QJsonObject>

#include <functional>

class QUrl;
class ScenarioPlayer;
class ScriptedHost;
class SettingsSubsystem;

// The scenario events that drive the program's own windows, the settings
// window and the first-run window (test equipment, not a feature). A window
// is the visible top-level widget named "settings" or "onboarding"; a
// control is the widget of that objectName inside it ("general.reset",
// "settings.section.widgets"), the one shown when several share the name.
//   "tap"    {"window", "control"}: clicks the control, as a button is
//            clicked, or with a press and release at its centre;
//   "type"   {"window", "control", "text"}: replaces a text field's text as
//            typing would (textEdited, textChanged), then leaves the field
//            (editingFinished);
//   "choose" {"window", "control", "value"}: a pop-up's item by its data tag,
//            else by its text; a row of segments' button named
//            "<control>.<value>", or the one whose property "tag" is the value;
//   "close"  {"window"}: closes the window as its close button does;
//   "alert"  {"button" (from 0)}: the next alert is answered with that button.
// A window that is not open, a control it does not hold, shows not or is
// disabled is reported in one line naming it, and the scenario goes on.
// Each snapshot also saves each open window, <window>-<step>.png (a grab),
// with <window>-<step>.json beside it: "window", "step", "title", "size",
// "controls" (each shown control with a name: "name", "kind", "text",
// "checked" (null unless it checks), "enabled", "rect" [x, y, w, h] in the
// window; a masked field's text is null), "stage" (the texts the window's "<window>.stage" drew, null
// without one) and "texts": every text the window draws, named or not, in
// reading order, each {"text", "rect" [x, y, w, h] in the window,
// "pointSize", "weight", "colour" (its role: "primary", "secondary",
// "accent", "highlighted", "placeholder", "orange", "green", "white", else
// "#aarrggbb"), and "full" when it was cut short}: a label's, a button's, a
// pop-up's, a field's (its placeholder while empty; a masked field's never),
// and what the window's own views paint (the sidebar, the previews, the
// lengths' circles, the style miniatures, the greeting, the Full Disk Access
// guide), hidden ones left out.
namespace SettingsScenarioEvents {

void bind(ScenarioPlayer& scenario, SettingsSubsystem& settings, ScriptedHost& host);

// "tap" with a "window": the island's tap hands such events here.
void tap(ScenarioPlayer& scenario, const QJsonObject& data);

// "render" with a "view" the settings draw: "preview" (PreviewScenarioEvents)
// or "lockStyle" (LockStyleThumbScenarioEvents); false, and nothing drawn,
// for any other view. `awaitCover` reads a cover file into the covers' cache
// before a picture that shows it is drawn.
bool render(ScenarioPlayer& scenario, ScriptedHost& host, const SettingsSubsystem& settings,
            const std::function<void(const QUrl&)>& awaitCover, const QJsonObject& data, int step);

}  // namespace SettingsScenarioEvents
