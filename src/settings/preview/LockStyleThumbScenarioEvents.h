#pragma once

#include <QJsonObject>

#include <functional>

class QUrl;
class ScenarioPlayer;
class ScriptedHost;
class SettingsSubsystem;

// The settings' lock-screen miniature as a scenario draws it (test
// equipment, not a feature):
//   "render" {"view": "lockStyle", "style" (a lock-screen style; absent: the
//            setting), "font" ("standard", "rounded", "serif", "mono";
//            absent: the setting), "width" (16 to 1024; default 190, the
//            stage's), "still" (true: drawn at the grid's fixed moment;
//            default false, the stage's moving thumbnail now)}
//            draws the thumbnail of the model's track's cover (read into
//            the cache first when it is a picture file; the placeholders
//            without one)
//            on a clear background into <output>/lockStyle-<step>.png, and
//            every text it drew into <output>/lockStyle-<step>.json, steps
//            counting every render event from 0.
// A bad field is reported in one line naming the event and the field.
namespace LockStyleThumbScenarioEvents {

// `awaitCover` reads the track's cover into the covers' cache before the miniature is drawn.
void render(ScenarioPlayer& scenario, ScriptedHost& host, const SettingsSubsystem& settings,
            const std::function<void(const QUrl&)>& awaitCover, const QJsonObject& data, int step);

}  // namespace LockStyleThumbScenarioEvents
