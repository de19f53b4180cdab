#pragma once

#include "platform/EmbeddingModel.h"
#include "platform/FaceLandmarker.h"

#include <QString>

#include <memory>

// What this desktop offers to tell faces apart: a face landmarker and the
// face-recognition model. Both stand on big models, so neither is made
// before its first use, and each lives only while its caller holds it: a
// program that never scans never loads them, and one that is done with them
// lets them go. Asked on the camera queue (a first landmarker may take a
// while) or, for the model, on the main thread before a scan.
class FaceModels {
public:
    virtual ~FaceModels() = default;

    // A landmarker; one whose own model can't be loaded fails every
    // detection with the reason.
    virtual std::shared_ptr<FaceLandmarker> makeLandmarker() = 0;
    // The face-recognition model, to run on those units; none when this
    // desktop has no model (`error` left empty: nothing worth reporting) or
    // when it won't load (the reason in `error`).
    virtual std::shared_ptr<EmbeddingModel> loadEmbeddingModel(EmbeddingModel::Units units, QString* error) = 0;
};
