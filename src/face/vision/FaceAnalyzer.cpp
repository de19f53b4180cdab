/*
 * Reduces a camera frame to a FrameAnalysis in stages, each of which can end the work early: a
 * failed detection, a face count other than one, or no wish for identity. Eye openness comes from
 * the static helpers, quality from the landmarker and the identity vector from the injected
 * callback. The landmarker and the CPU-only flag carry over from frame to frame.
 */
#include "face/vision/FaceAnalyzer.h"

#include "base/ScanLog.h"
#include "platform/FaceModels.h"

#include <algorithm>
#include <numbers>

namespace {

std::optional<float> degrees(std::optional<double> radians) {
    if (!radians) return std::nullopt;
    return float(*radians * 180.0 / std::numbers::pi);
}

}  // namespace

FaceAnalyzer::FaceAnalyzer(FaceModels& models, Embed embed) : m_models(models), m_embed(std::move(embed)) {}

FaceLandmarker& FaceAnalyzer::landmarker() {
    if (!m_landmarker) m_landmarker = m_models.makeLandmarker();
    return *m_landmarker;
}

// Width and height are fractions of the box's own sides, so the box's shape counts: an eye 20 by
// 10 in a box 100 wide and 200 high gives 0.05 / 0.2 = 0.25, not 0.5.
std::optional<double> FaceAnalyzer::openness(const std::optional<QList<QPointF>>& eye, const QRectF& box) {
    if (!eye || eye->size() < 3 || box.width() <= 0 || box.height() <= 0) return std::nullopt;
    const auto [left, right] =
        std::minmax_element(eye->begin(), eye->end(), [](QPointF a, QPointF b) { return a.x() < b.x(); });
    const auto [top, bottom] =
        std::minmax_element(eye->begin(), eye->end(), [](QPointF a, QPointF b) { return a.y() < b.y(); });
    const double width = (right->x() - left->x()) / box.width();
    const double height = (bottom->y() - top->y()) / box.height();
    if (width <= 0) return std::nullopt;
    return height / width;
}

std::optional<double> FaceAnalyzer::openness(const FaceLandmarks& face, const QRectF& box) {
    double sum = 0;
    int count = 0;
    for (const auto* eye : {&face.leftEye, &face.rightEye}) {
        if (const auto value = openness(*eye, box)) {
            sum += *value;
            ++count;
        }
    }
    if (count == 0) return std::nullopt;
    return sum / count;
}

FrameAnalysis FaceAnalyzer::analyze(const FrameBuffer& frame, bool wantsIdentity) {
    const FaceLandmarker::Detection detection = landmarker().detect(frame, m_cpuOnly);
    if (detection.failure) {
        if (m_cpuOnly) return {};
        ScanLog::write(QStringLiteral("vision: landmarks failed, using CPU only: ") + *detection.failure);
        // Must be set before the repeat: the second call then returns an empty analysis if it
        // fails too, instead of calling itself again.
        m_cpuOnly = true;
        return analyze(frame, wantsIdentity);
    }
    FrameAnalysis analysis;
    analysis.faceCount = int(detection.faces.size());
    // With no face or several, the count is the one thing reported, so values of different people
    // are never mixed.
    if (analysis.faceCount != 1) return analysis;
    const DetectedFace& face = detection.faces.front();
    analysis.eyeOpenness = openness(face.landmarks, face.box);
    analysis.yaw = degrees(face.yaw);
    analysis.pitch = degrees(face.pitch);
    if (!wantsIdentity) return analysis;
    analysis.quality = landmarker().quality(frame, face);
    if (m_embed) analysis.embedding = m_embed(face.landmarks, frame);
    return analysis;
}
