#pragma once

#include "platform/FaceLandmarker.h"

#include <QPointF>
#include <QSize>
#include <QString>

#include <array>
#include <memory>
#include <optional>

// Faces found by dlib's HOG frontal detector on a half-size grey copy of the
// frame (and, when that finds none, on the frame itself, for faces too small
// for the half-size search), with its 68-point shape predictor run at full
// size, and the head's yaw and pitch fitted to a generic 3D face (OpenCV's
// solvePnP).
class DlibFaceLandmarker final : public FaceLandmarker {
public:
    // The predictor's model, as Debian's libdlib-data installs it.
    static QString defaultPredictorPath();

    // Loads the predictor; a landmarker without one fails every detection
    // with the reason.
    explicit DlibFaceLandmarker(const QString& predictorPath = defaultPredictorPath());
    ~DlibFaceLandmarker() override;

    bool isLoaded() const;

    Detection detect(const FrameBuffer& frame, bool cpuOnly) override;
    // A 0–1 score: the product of the detector's confidence, the face's size
    // in the frame, its sharpness (the spread of its Laplacian over the
    // spread of its grey) and its exposure (its mean grey and contrast), each
    // mapped onto 0–1. Sharp, lit faces of real photographs score 0.3 to 1
    // (nearly all above 0.28, the stricter set-up bar); strongly blurred or
    // dark ones below 0.18.
    std::optional<float> quality(const FrameBuffer& frame, const DetectedFace& face) override;

    // The six points the pose is fitted to, in the frame's pixels: nose tip,
    // chin, the outer corners of the image-left and image-right eyes, the
    // image-left and image-right mouth corners.
    using PosePoints = std::array<QPointF, 6>;
    // Yaw and pitch in radians (yaw positive turning to the user's left,
    // pitch positive chin up), or none when no fit was found.
    static std::optional<std::pair<double, double>> pose(const PosePoints& points, QSize frame);
    // Where the generic face's six points fall in a frame for a head at `yaw`
    // and `pitch` (radians) three metres-ish from the camera.
    static PosePoints project(double yaw, double pitch, QSize frame);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
