#pragma once

#include <QJsonObject>

#include <functional>

class QUrl;
class ScenarioPlayer;
class ScriptedHost;
class SettingsSubsystem;

// The settings previews' scenario equipment (test equipment, not a feature):
//   "render" {"view": "preview", "scene" ("general", "faceID", "music",
//            "lockScreen", "calendar", "widgets"), "step" (a step of that
//            scene's loop, from 0; default 0)}
//            plays a new director of that scene up to the step, as its ticks
//            would, and draws its stage as the step stands when it has
//            played out (just before the next tick), at the width the
//            settings window gives it, into <output>/preview-<step>.png,
//            with <output>/preview-<step>.json beside it: {"scene", "step",
//            "texts"} (every text drawn, as the island's snapshots list them).
//            Steps in the file names count every render event from 0.
namespace PreviewScenarioEvents {

// `awaitCover` reads a sample cover into the covers' cache before the stage is drawn.
void render(ScenarioPlayer& scenario, ScriptedHost& host, const SettingsSubsystem& settings,
            const std::function<void(const QUrl&)>& awaitCover, const QJsonObject& data, int step);

}  // namespace PreviewScenarioEvents
