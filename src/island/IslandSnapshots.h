#pragma once

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QSize>
#include <QString>

#include <functional>

class CardPainters;
class DrawnTexts;
class Clock;
class IslandModel;
class IslandView;
class LockScreenSubsystem;
class ScenarioPlayer;
class Screens;
class UserDefaults;

// Scenario equipment for the island's views (test equipment, not a feature):
//   "snapshot"  renders the island of every screen at that moment to
//               <output>/island-<display>-<step>.png (step counts snapshots from 0),
//               with island-<display>-<step>.json beside it: every text drawn
//               (text, rect, pointSize, weight, opacity) and every hit region
//               (name, rect, tooltip); while the lock-screen backdrop shows, each
//               of its windows too, to backdrop-<display>-<step>.png and .json
//               (the hit regions "star", "previous", "play", "next", "cover");
//               then every writer added with addWriter, with the same step;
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
    // Whose backdrop windows are drawn too; none: the islands only.
    const LockScreenSubsystem* lockScreen;
};
void registerSnapshots(ScenarioPlayer& scenario, IslandModel& model, const Services& services);

// Something else a snapshot saves (a window of the program's own): called
// with the output folder and the snapshot's step, after the islands, for
// every snapshot taken while the run has an output folder. May be added
// before or after registerSnapshots.
using Writer = std::function<void(const QString& dir, int step)>;
void addWriter(ScenarioPlayer& scenario, Writer writer);

// One snapshot's picture to <base>.png and its record to <base>.json; a file
// that cannot be written is logged and the run goes on.
void writeFiles(const QString& base, const QImage& image, const QJsonObject& record);

// Every text recorded, as the snapshots' records list them: text, rect
// ([x, y, w, h]), pointSize, weight, opacity, and full when it was cut short.
QJsonArray describeTexts(const DrawnTexts& texts);

// The frame of `view` at t, on a clear background the size of the panel;
// with `texts`, every text drawn is recorded there.
QImage render(IslandView& view, double t, QSize host = kPanelSize, DrawnTexts* texts = nullptr);

}  // namespace IslandSnapshots
