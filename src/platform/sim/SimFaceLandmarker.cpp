/*
 * Answers face detection from a queue of scripted frames, building landmarks at fixed positions
 * instead of examining the image. A successful detect() also stores the frame's quality and
 * similarity, which quality() and scriptedEmbedding() report until the next success, so detect()
 * has to come first.
 */
#include "platform/sim/SimFaceLandmarker.h"

#include <algorithm>
#include <cmath>

void SimFaceLandmarker::setFrames(std::vector<Frame> frames) { m_frames.assign(frames.begin(), frames.end()); }

QList<QPointF> SimFaceLandmarker::eye(const QRectF& box, double centreX, double openness) {
    // An eye a fifth of the face wide, its height `openness` times its width
    // once both are measured in the face box.
    const double width = 0.2;
    // With openness 0.3 the height is 0.06, so the lids lie at 0.37 and 0.43 around the corners at
    // 0.4.
    const double height = openness * width;
    const double x0 = centreX - width / 2;
    const double y = 0.4;
    const auto at = [&box](double x, double yy) {
        return QPointF(box.left() + x * box.width(), box.top() + yy * box.height());
    };
    return {at(x0, y),         at(x0 + width / 3, y - height / 2),     at(x0 + 2 * width / 3, y - height / 2),
            at(x0 + width, y), at(x0 + 2 * width / 3, y + height / 2), at(x0 + width / 3, y + height / 2)};
}

FaceLandmarker::Detection SimFaceLandmarker::detect(const FrameBuffer&, bool cpuOnly) {
    ++m_detections;
    if (cpuOnly) ++m_cpuOnlyDetections;
    if (m_frames.empty()) return {};
    Frame& frame = m_frames.front();
    if (frame.failures > 0) {
        // The frame stays at the front until its failures are used up, then answers normally.
        --frame.failures;
        return {QStringLiteral("the scripted landmarker failed"), {}};
    }
    Detection detection;
    for (int i = 0; i < frame.count; ++i) {
        DetectedFace face;
        face.box = kBox;
        if (frame.openness) {
            face.landmarks.leftEye = eye(kBox, 0.3, *frame.openness);
            face.landmarks.rightEye = eye(kBox, 0.7, *frame.openness);
        }
        // An explicit outline replaces the one derived from openness.
        if (frame.leftEye) face.landmarks.leftEye = frame.leftEye;
        if (frame.rightEye) face.landmarks.rightEye = frame.rightEye;
        // The nose and the lips' corners, so an embedding can be aligned.
        face.landmarks.nose = QList<QPointF>{{320, 230}, {310, 250}, {320, 252}, {330, 250}};
        face.landmarks.outerLips = QList<QPointF>{{280, 300}, {320, 295}, {360, 300}, {320, 315}};
        face.yaw = frame.yaw;
        face.pitch = frame.pitch;
        detection.faces.push_back(std::move(face));
    }
    m_quality = frame.quality;
    m_similarity = frame.similarity;
    // The last frame stays and answers every later call.
    if (m_frames.size() > 1) m_frames.pop_front();
    return detection;
}

std::optional<float> SimFaceLandmarker::quality(const FrameBuffer&, const DetectedFace&) { return m_quality; }

std::optional<std::vector<float>> SimFaceLandmarker::scriptedEmbedding() const {
    if (!m_similarity) return std::nullopt;
    // Clamped so the root stays real; 0.6 gives {0.6, 0.8}, a unit vector whose dot product with
    // {1, 0} is 0.6.
    const double s = std::clamp(*m_similarity, -1.0, 1.0);
    return std::vector<float>{float(s), float(std::sqrt(1 - s * s))};
}
