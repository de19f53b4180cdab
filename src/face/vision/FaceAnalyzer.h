#pragma once

#include "platform/CameraHost.h"
#include "platform/FaceLandmarker.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class FaceModels;

// What one camera frame shows. Every optional field is absent unless exactly
// one face was found; the identity fields (quality, embedding) only when they
// were asked for.
struct FrameAnalysis {
    int faceCount = 0;  // 0 also when the landmarker failed
    std::optional<float> quality;
    std::optional<double> eyeOpenness;
    std::optional<std::vector<float>> embedding;
    std::optional<float> yaw;  // degrees
    std::optional<float> pitch;

    bool operator==(const FrameAnalysis&) const = default;
};

// Runs the landmarker over each frame of a scan, an enrolment or the mirror;
// the landmarker is made at the first frame, so a run that never scans never
// loads it. At the first failure of the landmarker it says so in one log
// line, keeps off accelerators from then on and searches the frame once
// more. Used on the camera queue only, one frame at a time.
class FaceAnalyzer {
public:
    using Embed = std::function<std::optional<std::vector<float>>(const FaceLandmarks&, const FrameBuffer&)>;

    // `models` gives the landmarker and must outlive the analyzer; `embed`
    // gives a face's identity vector (none when it can't).
    FaceAnalyzer(FaceModels& models, Embed embed);

    FrameAnalysis analyze(const FrameBuffer& frame, bool wantsIdentity);
    // Lets the landmarker go (its model's memory with it); the next frame
    // makes another.
    void releaseLandmarker() { m_landmarker.reset(); }

    bool cpuOnly() const { return m_cpuOnly; }

    // One eye region's openness: its height over its width, both measured in
    // the face box; none for no region, fewer than 3 points or no width.
    static std::optional<double> openness(const std::optional<QList<QPointF>>& eye, const QRectF& box);
    // The mean openness of the eyes that have one.
    static std::optional<double> openness(const FaceLandmarks& face, const QRectF& box);

private:
    FaceLandmarker& landmarker();

    FaceModels& m_models;
    std::shared_ptr<FaceLandmarker> m_landmarker;
    Embed m_embed;
    // Set at the first failure and kept for as long as the analyzer lives.
    bool m_cpuOnly = false;
};
