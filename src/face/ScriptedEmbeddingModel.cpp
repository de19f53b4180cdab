/*
 * Answers from two scripts given at construction: each call first uses up a queued failure, and
 * only then gives the outputs in order.
 */
#include "face/EmbeddingModel.h"

ScriptedEmbeddingModel::ScriptedEmbeddingModel(std::vector<std::vector<float>> outputs, std::deque<QString> failures)
    : m_outputs(std::move(outputs)), m_failures(std::move(failures)) {}

EmbeddingModel::Prediction ScriptedEmbeddingModel::predict(const std::vector<float>&) {
    ++m_predictions;
    Prediction answer;
    if (!m_failures.empty()) {
        answer.status = Prediction::Status::failed;
        answer.error = m_failures.front();
        m_failures.pop_front();
        return answer;
    }
    if (m_outputs.empty()) {
        answer.status = Prediction::Status::noOutput;
        return answer;
    }
    // m_next stops at the last index: two outputs end with the second one repeating.
    answer.values = m_outputs[std::min(m_next, m_outputs.size() - 1)];
    if (m_next + 1 < m_outputs.size()) ++m_next;
    return answer;
}
