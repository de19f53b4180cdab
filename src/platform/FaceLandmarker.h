#pragma once

#include "platform/CameraHost.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

// A face's landmark regions in one frame, in the frame's pixels with the
// origin at the top left (as the frame's rows run); a region the detector did
// not find is absent.
struct FaceLandmarks {
    std::optional<QList<QPointF>> leftEye;
    std::optional<QList<QPointF>> rightEye;
    std::optional<QList<QPointF>> nose;
    std::optional<QList<QPointF>> outerLips;
};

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
