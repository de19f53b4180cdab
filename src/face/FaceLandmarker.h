#pragma once

#include "face/vision/FaceEmbedder.h"
#include "platform/CameraHost.h"

#include <QRectF>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One face a landmarker found in a frame, in the frame's pixels with the
// origin at the top left.
struct DetectedFace {
    QRectF box;
    FaceLandmarks landmarks;
    // Radians: yaw positive turning to the user's left, pitch positive chin up.
    std::optional<double> yaw;
    std::optional<double> pitch;
};

// Finds faces and their landmark regions in camera frames. Used on the
// camera queue only, one frame at a time.
class FaceLandmarker {
public:
    struct Detection {
        std::optional<QString> failure;  // why the frame could not be searched; then no faces
        std::vector<DetectedFace> faces;
    };

    virtual ~FaceLandmarker() = default;

    // The faces in `frame`; `cpuOnly` asks the landmarker to keep off any
    // accelerator it might use.
    virtual Detection detect(const FrameBuffer& frame, bool cpuOnly) = 0;
    // How fit the face is for telling who it is, from 0 to 1 (higher is
    // better); none when that can't be judged.
    virtual std::optional<float> quality(const FrameBuffer& frame, const DetectedFace& face) = 0;
};

// A landmarker made at its first use, on the camera's queue: a run that
// never scans never loads the model behind it.
class DeferredFaceLandmarker final : public FaceLandmarker {
public:
    using Make = std::function<std::unique_ptr<FaceLandmarker>()>;

    explicit DeferredFaceLandmarker(Make make) : m_make(std::move(make)) {}

    Detection detect(const FrameBuffer& frame, bool cpuOnly) override { return made().detect(frame, cpuOnly); }
    std::optional<float> quality(const FrameBuffer& frame, const DetectedFace& face) override {
        return made().quality(frame, face);
    }

private:
    FaceLandmarker& made() {
        if (!m_made) m_made = m_make();
        return *m_made;
    }

    Make m_make;
    std::unique_ptr<FaceLandmarker> m_made;
};

// A landmarker that answers from a script, one frame after another (test
// equipment and the scenarios' form). The last frame stays once reached; with
// no frames it finds nothing.
class ScriptedFaceLandmarker final : public FaceLandmarker {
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
        // The similarity to an enrolled [[1, 0]] the face's embedding has:
        // the embedding is [s, √(1 − s²)].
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
    // The embedding the last frame found scripts, if it scripts one.
    std::optional<std::vector<float>> scriptedEmbedding() const;

private:
    std::deque<Frame> m_frames;
    std::optional<float> m_quality;
    std::optional<double> m_similarity;
    int m_detections = 0;
    int m_cpuOnlyDetections = 0;
};
