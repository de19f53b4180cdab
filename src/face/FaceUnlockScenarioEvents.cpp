#include "face/FaceUnlockScenarioEvents.h"

#include "base/ScanLog.h"
#include "face/FaceLandmarker.h"
#include "face/FaceStore.h"
#include "face/FaceSubsystem.h"
#include "face/vision/FaceEmbedder.h"
#include "platform/scenario/ScenarioPlayer.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <memory>
#include <numbers>

namespace FaceUnlockScenarioEvents {

namespace {

constexpr auto kEnrolledFace = "enrolledFace";
constexpr auto kFaces = "faces";
// More frames than a scenario could want are refused rather than kept.
constexpr qsizetype kMaxFrames = 10000;

std::optional<std::vector<ScriptedFaceLandmarker::Frame>> frames(ScenarioPlayer& scenario, const QJsonObject& data) {
    const QJsonArray list = data["frames"].toArray();
    if (!data["frames"].isArray() || list.size() > kMaxFrames) {
        scenario.badField(kFaces, "frames", QStringLiteral("a list of at most %1 frames").arg(kMaxFrames));
        return std::nullopt;
    }
    std::vector<ScriptedFaceLandmarker::Frame> frames;
    for (const QJsonValue& value : list) {
        const QJsonObject item = value.toObject();
        ScriptedFaceLandmarker::Frame frame;
        bool good = value.isObject();
        // A finite number within ±limit, or absent.
        const auto number = [&](const char* field, double limit) -> std::optional<double> {
            if (!item.contains(field)) return std::nullopt;
            const double n = item[field].toDouble(std::nan(""));
            if (!item[field].isDouble() || !std::isfinite(n) || std::abs(n) > limit) {
                scenario.badField(kFaces, field, QStringLiteral("a number within ±%1").arg(limit));
                good = false;
                return std::nullopt;
            }
            return n;
        };
        if (const auto count = number("count", 100)) frame.count = *count >= 0 ? int(*count) : -1;
        if (frame.count < 0) {
            scenario.badField(kFaces, "count", "0 or more");
            good = false;
        }
        frame.openness = number("openness", 100);
        if (const auto yaw = number("yaw", 180)) frame.yaw = *yaw * std::numbers::pi / 180;
        if (const auto pitch = number("pitch", 180)) frame.pitch = *pitch * std::numbers::pi / 180;
        if (const auto quality = number("quality", 1)) frame.quality = float(*quality);
        frame.similarity = number("similarity", 1);
        if (item["fail"].isBool()) {
            frame.failures = item["fail"].toBool() ? 1 : 0;
        } else if (const auto failures = number("fail", 100)) {
            frame.failures = std::max(0, int(*failures));
        }
        if (!good) return std::nullopt;
        frames.push_back(frame);
    }
    return frames;
}

std::optional<std::vector<std::vector<float>>> embeddings(ScenarioPlayer& scenario, const QJsonObject& data) {
    const QString expected = QStringLiteral("a list of lists of numbers");
    if (!data["embeddings"].isArray()) {
        scenario.badField(kEnrolledFace, "embeddings", expected);
        return std::nullopt;
    }
    std::vector<std::vector<float>> lists;
    for (const QJsonValue& list : data["embeddings"].toArray()) {
        if (!list.isArray()) {
            scenario.badField(kEnrolledFace, "embeddings", expected);
            return std::nullopt;
        }
        std::vector<float> embedding;
        for (const QJsonValue& value : list.toArray()) {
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

void bindFaces(ScenarioPlayer& scenario, ScriptedFaceLandmarker& landmarker) {
    scenario.on(kFaces, [&scenario, &landmarker](const QJsonObject& data) {
        if (auto script = frames(scenario, data)) landmarker.setFrames(std::move(*script));
    });
}

void bind(ScenarioPlayer& scenario, FaceSubsystem& subsystem) {
    auto landmarker = std::make_unique<ScriptedFaceLandmarker>();
    ScriptedFaceLandmarker& scripted = *landmarker;
    subsystem.useLandmarker(std::move(landmarker), [&scripted](const FaceLandmarks& face, const FrameBuffer& frame) {
        if (auto embedding = scripted.scriptedEmbedding()) return embedding;
        return FaceEmbedder::shared().embedding(face, frame);
    });
    bindFaces(scenario, scripted);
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
        face["enrolled"] = stored.has_value();
        face["samples"] = stored ? int(stored->embeddings.size()) : 0;
        line["face"] = face;
    });
}

}  // namespace FaceUnlockScenarioEvents
