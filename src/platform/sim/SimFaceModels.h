#pragma once

#include "platform/FaceModels.h"
#include "platform/sim/SimFaceLandmarker.h"

#include <QList>

#include <deque>
#include <map>
#include <mutex>

// The simulated face models (tests and the scenarios' form). Every caller is
// handed the same scripted landmarker, so scripting it scripts whoever holds
// it; each model loaded answers from the script set for its units before the
// load, and with the identity of the face the landmarker last found, when the
// landmarker's script names one. Every landmarker and load asked for is
// counted; asked from the camera queue and the main thread alike.
class SimFaceModels final : public FaceModels {
public:
    // What a model answers: the failures first, then the outputs in turn,
    // the last one kept.
    struct ModelScript {
        std::vector<std::vector<float>> outputs{{1, 0, 0, 0, 0, 0, 0, 0}};
        std::deque<QString> failures;
    };

    SimFaceModels();

    SimFaceLandmarker& landmarker() const { return *m_landmarker; }
    // What the models loaded from now on for `units` answer.
    void setModelScript(EmbeddingModel::Units units, ModelScript script);
    // No model from now on: every load gives none with this reason (empty:
    // this desktop has none). std::nullopt offers the model again.
    void setModelMissing(std::optional<QString> reason);

    // The loads asked for, in order, and how many landmarkers were handed out.
    QList<EmbeddingModel::Units> loads() const;
    int landmarkersMade() const;

    std::shared_ptr<FaceLandmarker> makeLandmarker() override;
    std::shared_ptr<EmbeddingModel> loadEmbeddingModel(EmbeddingModel::Units units, QString* error) override;

private:
    const std::shared_ptr<SimFaceLandmarker> m_landmarker = std::make_shared<SimFaceLandmarker>();
    mutable std::mutex m_mutex;  // the camera queue loads while the main thread scripts
    std::map<EmbeddingModel::Units, ModelScript> m_scripts;
    std::optional<QString> m_missing;
    QList<EmbeddingModel::Units> m_loads;
    int m_landmarkersMade = 0;
};
