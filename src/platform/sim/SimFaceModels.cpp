/*
 * Hands out one shared landmarker and builds embedding models from the scripts set beforehand. A
 * load is recorded first, then either refused with the missing reason or given a model that asks
 * the landmarker for the identity of the last face. The mutex covers the scripts, the reason and
 * the counters.
 */
#include "platform/sim/SimFaceModels.h"

#include "platform/sim/SimEmbeddingModel.h"

SimFaceModels::SimFaceModels() = default;

void SimFaceModels::setModelScript(EmbeddingModel::Units units, ModelScript script) {
    std::lock_guard lock(m_mutex);
    m_scripts[units] = std::move(script);
}

void SimFaceModels::setModelMissing(std::optional<QString> reason) {
    std::lock_guard lock(m_mutex);
    m_missing = std::move(reason);
}

QList<EmbeddingModel::Units> SimFaceModels::loads() const {
    std::lock_guard lock(m_mutex);
    return m_loads;
}

int SimFaceModels::landmarkersMade() const {
    std::lock_guard lock(m_mutex);
    return m_landmarkersMade;
}

std::shared_ptr<FaceLandmarker> SimFaceModels::makeLandmarker() {
    std::lock_guard lock(m_mutex);
    ++m_landmarkersMade;
    return m_landmarker;
}

std::shared_ptr<EmbeddingModel> SimFaceModels::loadEmbeddingModel(EmbeddingModel::Units units, QString* error) {
    std::lock_guard lock(m_mutex);
    // Recorded before the missing check, so refused loads show up in loads() too.
    m_loads.append(units);
    if (m_missing) {
        if (error) *error = *m_missing;
        return nullptr;
    }
    // Units without a script get a default one here, answering with its single output. The script
    // is copied, so a later setModelScript reaches only later loads.
    const ModelScript script = m_scripts[units];
    // The landmarker lives as long as any model that asks it who a face is.
    return std::make_shared<SimEmbeddingModel>(script.outputs, script.failures,
                                               [landmarker = m_landmarker] { return landmarker->scriptedEmbedding(); });
}
