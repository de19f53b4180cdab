#pragma once

#include <QImage>
#include <QSize>

class CardPainters;
class DrawnTexts;
class Clock;
class IslandModel;
class IslandView;
class ScenarioPlayer;
class Screens;
class UserDefaults;

// Scenario equipment for the island's views (test equipment, not a feature):
//   "snapshot"  renders the island of every screen at that moment to
//               <output>/island-<display>-<step>.png (step counts snapshots from 0),
//               with island-<display>-<step>.json beside it: every text drawn
//               (text, rect, pointSize, weight, opacity) and every hit region
//               (name, rect, tooltip) (SnapshotFiles); then what every part
//               added to the player's snapshots saves (ScenarioPlayer::
//               addSnapshotWriter), with the same step;
//   "hover"     puts the pointer over the island of {"display": id} (the first screen without one);
//   "unhover"   takes it away;
//   "phase"     sets the face-scan phase: {"phase": "scanning" | "enrolling" | "recognized" |
//               "touchID" | "failed" | "idle", "caption", "sub", "progress"}.
// One view per screen follows the model from registration on, so a snapshot
// shows the island mid-spring as the panel would draw it.
namespace IslandSnapshots {

// The size of the panel an island hangs in.
inline constexpr QSize kPanelSize{900, 420};

// What the views draw with; each must outlive the scenario.
struct Services {
    Screens& screens;
    Clock& clock;
    const UserDefaults& defaults;
    const CardPainters& cards;
};
void registerSnapshots(ScenarioPlayer& scenario, IslandModel& model, const Services& services);

// The frame of `view` at t, on a clear background the size of the panel;
// with `texts`, every text drawn is recorded there.
QImage render(IslandView& view, double t, QSize host = kPanelSize, DrawnTexts* texts = nullptr);

}  // namespace IslandSnapshots
