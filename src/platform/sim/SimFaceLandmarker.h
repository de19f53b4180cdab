#pragma once

#include "platform/FaceLandmarker.h"

#include <deque>
#include <vector>

// A landmarker that answers from a script, one frame after another (test
// equipment and the scenarios' form). The last frame stays once reached; with
// no frames it finds nothing. A frame may also say who its face is, as a
// similarity to an enrolled [[1, 0]]: the simulated face-recognition model
// then answers with that face's identity vector.
class SimFaceLandmarker final : public FaceLandmarker {
public:
    struct Frame {
        int count = 1;
        // The eyes' openness (height over width in the face box) or, when
        // set, the eye regions themselves; both absent: no eye regions.
        std::optional<double> openness;
        std::optional<QList<QPointF>> leftEye;
        std::optional<QList<QPointF>> rightEye;
        std::optional<double> yaw;  // radians
        std::optional<double> pitch;
        std::optional<float> quality;
        // How many detections of this frame fail before it is found.
        int failures = 0;
        // The similarity to an enrolled [[1, 0]] the face's identity vector
        // has: the vector is [s, √(1 − s²)].
        std::optional<double> similarity;
    };

    // The face box every scripted face has.
    static constexpr QRectF kBox{200, 120, 240, 240};

    void setFrames(std::vector<Frame> frames);
    // How many detections were asked for, and how many of them cpuOnly.
    int detections() const { return m_detections; }
    int cpuOnlyDetections() const { return m_cpuOnlyDetections; }

    Detection detect(const FrameBuffer& frame, bool cpuOnly) override;
    std::optional<float> quality(const FrameBuffer& frame, const DetectedFace& face) override;

    // An eye region of six points with this openness, for a face in `box`.
    static QList<QPointF> eye(const QRectF& box, double centreX, double openness);
    // The identity vector of the face last found, when its frame scripts one.
    std::optional<std::vector<float>> scriptedEmbedding() const;

private:
    std::deque<Frame> m_frames;
    std::optional<float> m_quality;
    std::optional<double> m_similarity;
    int m_detections = 0;
    int m_cpuOnlyDetections = 0;
};
