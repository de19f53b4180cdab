#pragma once

#include "platform/desktop/FaceStack.h"

// The face stack of this module: OpenCV's V4L2 capture, dlib's landmarker
// and OpenCV's dnn for the face-recognition model.
class OpenCvFaceStack final : public FaceStack {
public:
    // The module's one table.
    static OpenCvFaceStack& shared();

    std::unique_ptr<FrameCapture> openCapture(int number) override;
    std::unique_ptr<FaceLandmarker> makeLandmarker(const QString& predictorPath) override;
    std::unique_ptr<EmbeddingModel> loadEmbeddingModel(const QString& path, EmbeddingModel::Units units,
                                                       QString* error) override;
};
