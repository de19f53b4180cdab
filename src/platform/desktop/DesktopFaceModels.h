#pragma once

#include "platform/FaceModels.h"
#include "platform/desktop/ProgramModule.h"

#include <optional>

// This desktop's face models: dlib's 68-point landmarker (the predictor
// Debian's libdlib-data installs) and the face-recognition model installed
// beside the program ("SFace.onnx"), run by OpenCV's dnn. Both come from the
// face stack, a module opened at the first ask: nothing is read or mapped
// before then. Without the module the landmarker fails every detection and
// the model won't load, each with the reason. A model file that others than
// its owner may change, through its own write bits or its folder's, is
// refused: such a model could make anyone match.
class DesktopFaceModels final : public FaceModels {
public:
    // Where the models are; absent: where the program installs them.
    struct Paths {
        std::optional<QString> embeddingModel;
        std::optional<QString> predictor;
        // The face stack's module.
        std::optional<QString> module;
    };

    DesktopFaceModels() = default;
    explicit DesktopFaceModels(Paths paths)
        : m_paths(std::move(paths)), m_module(ProgramModule::faceStack(m_paths.module)) {}

    // The installed face-recognition model: "SFace.onnx" in the program's
    // resource folder (beside it in the build tree, under share/ once
    // installed). Once Qt's application object exists.
    static QString installedModelPath();

    std::shared_ptr<FaceLandmarker> makeLandmarker() override;
    // None, and nothing to report, where there is no model file.
    std::shared_ptr<EmbeddingModel> loadEmbeddingModel(EmbeddingModel::Units units, QString* error) override;

private:
    Paths m_paths;
    std::shared_ptr<ProgramModule> m_module = ProgramModule::faceStack();
};
