#pragma once

#include "platform/CameraHost.h"
#include "platform/EmbeddingModel.h"
#include "platform/FaceLandmarker.h"

#include <QString>

#include <memory>

// One capture device opened by the face stack: 640×480 BGRA frames, turned
// out on a capture thread of its own while it runs.
class FrameCapture {
public:
    virtual ~FrameCapture() = default;

    virtual bool isRunning() const = 0;
    virtual void startRunning() = 0;
    virtual void stopRunning() = 0;
    // Called on the capture thread with each frame; an empty handler stops the deliveries.
    virtual void setFrameHandler(CameraHost::FrameHandler handler) = 0;
};

// What the face-stack module offers the program: everything that needs
// OpenCV or dlib, behind the platform's own interfaces, so the program links
// neither. Every object it makes is freed by its own virtual destructor,
// inside the module. The module hands out one such table through its one
// entry, kFaceStackEntry, and is never closed once opened.
class FaceStack {
public:
    // The capture node /dev/video<number>, opened; none when it won't open.
    virtual std::unique_ptr<FrameCapture> openCapture(int number) = 0;
    // A landmarker on dlib's 68-point predictor at `predictorPath` (empty: the
    // one Debian's libdlib-data installs); one whose predictor won't load
    // fails every detection with the reason.
    virtual std::unique_ptr<FaceLandmarker> makeLandmarker(const QString& predictorPath) = 0;
    // The face-recognition model of an ONNX file, run by OpenCV's dnn; none
    // with the reason in `error` when it won't load.
    virtual std::unique_ptr<EmbeddingModel> loadEmbeddingModel(const QString& path, EmbeddingModel::Units units,
                                                               QString* error) = 0;

protected:
    ~FaceStack() = default;
};

// The module's one exported function, returning its table (never null).
inline constexpr const char* kFaceStackEntry = "brimvale_face_stack";
inline constexpr const char* kFaceStackName = "brimvale_facestack";
using FaceStackEntry = FaceStack* (*)();
