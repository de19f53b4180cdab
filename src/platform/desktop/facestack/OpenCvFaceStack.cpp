/*
 * Hands out the module's capture, landmarker and embedding model behind their general interfaces,
 * so the caller needs none of the concrete classes.
 */
#include "platform/desktop/facestack/OpenCvFaceStack.h"

#include "platform/desktop/facestack/DlibFaceLandmarker.h"
#include "platform/desktop/facestack/OnnxEmbeddingModel.h"
#include "platform/desktop/facestack/OpenCvCapture.h"

// Built on the first call and kept until the program ends, so the pointer the module's entry
// returns stays good.
OpenCvFaceStack& OpenCvFaceStack::shared() {
    static OpenCvFaceStack stack;
    return stack;
}

std::unique_ptr<FrameCapture> OpenCvFaceStack::openCapture(int number) { return OpenCvCapture::open(number); }

std::unique_ptr<FaceLandmarker> OpenCvFaceStack::makeLandmarker(const QString& predictorPath) {
    // An empty path means the default model. A landmarker comes back even when its model cannot be
    // loaded; isLoaded() tells.
    return std::make_unique<DlibFaceLandmarker>(predictorPath.isEmpty() ? DlibFaceLandmarker::defaultPredictorPath()
                                                                        : predictorPath);
}

std::unique_ptr<EmbeddingModel> OpenCvFaceStack::loadEmbeddingModel(const QString& path, EmbeddingModel::Units units,
                                                                    QString* error) {
    return OnnxEmbeddingModel::load(path, units, error);
}
