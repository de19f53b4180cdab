/*
 * Lets a scripted run store a face through the real face store and then see the result in its
 * state lines. The event handler parses the embeddings, saves them and logs the outcome; the state
 * section loads the face back, so it reports what a scan would find. A shared flag, set by the
 * first well-formed event, keeps the section silent until then.
 */
#include "face/FaceUnlockScenarioEvents.h"

#include "base/ScanLog.h"
#include "face/FaceStore.h"
#include "face/FaceSubsystem.h"
#include "platform/scenario/ScenarioPlayer.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <memory>

namespace FaceUnlockScenarioEvents {

namespace {

constexpr auto kEnrolledFace = "enrolledFace";

// Checks only the shape and that numbers are finite, not unit length or equal lengths. So [[3, 4]]
// is saved, but its length of 5 makes the store refuse it on loading, and the state line shows
// enrolled false with 0 samples.
std::optional<std::vector<Embedding>> embeddings(ScenarioPlayer& scenario, const QJsonObject& data) {
    const QString expected = QStringLiteral("a list of lists of numbers");
    if (!data["embeddings"].isArray()) {
        scenario.badField(kEnrolledFace, "embeddings", expected);
        return std::nullopt;
    }
    std::vector<Embedding> lists;
    for (const QJsonValue& list : data["embeddings"].toArray()) {
        if (!list.isArray()) {
            scenario.badField(kEnrolledFace, "embeddings", expected);
            return std::nullopt;
        }
        Embedding embedding;
        for (const QJsonValue& value : list.toArray()) {
            // Tested after narrowing to float: 1e39 is finite as a double but too large for a
            // float, and the store could not encode it.
            if (!value.isDouble() || !std::isfinite(float(value.toDouble()))) {
                scenario.badField(kEnrolledFace, "embeddings", expected);
                return std::nullopt;
            }
            embedding.push_back(float(value.toDouble()));
        }
        lists.push_back(std::move(embedding));
    }
    return lists;
}

}  // namespace

void bind(ScenarioPlayer& scenario, FaceSubsystem& subsystem) {
    // Shared by both callbacks, which live on after bind() returns.
    auto played = std::make_shared<bool>(false);
    scenario.on(kEnrolledFace, [&scenario, &subsystem, played](const QJsonObject& data) {
        const auto faces = embeddings(scenario, data);
        if (!faces) return;
        *played = true;
        const auto error = subsystem.faceStore().save(*faces);
        ScanLog::write(error ? QStringLiteral("enrolledFace: ") + *error : QStringLiteral("enrolledFace: saved"));
    });
    scenario.addStateSection([&subsystem, played](QJsonObject& line) {
        if (!*played) return;
        const auto stored = subsystem.faceStore().load();
        // Beside the controller's part of "face".
        QJsonObject face = line["face"].toObject();
        // toObject() gives a copy, so the changed object has to be put back into the line below;
        // keys already there are kept.
        face["enrolled"] = stored.has_value();
        face["samples"] = stored ? int(stored->embeddings.size()) : 0;
        line["face"] = face;
    });
}

}  // namespace FaceUnlockScenarioEvents
