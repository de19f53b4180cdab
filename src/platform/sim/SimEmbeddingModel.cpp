/*
 * Plays back scripted predictions by trying three sources in order: queued failures, each used
 * once, then the identity callback, then the output list. The output list does not advance while
 * an earlier source answers.
 */
#include "platform/sim/SimEmbeddingModel.h"

SimEmbeddingModel::SimEmbeddingModel(std::vector<std::vector<float>> outputs, std::deque<QString> failures,
                                     Identity identity)
    : m_outputs(std::move(outputs)), m_failures(std::move(failures)), m_identity(std::move(identity)) {}

EmbeddingModel::Prediction SimEmbeddingModel::predict(const std::vector<float>&) {
    ++m_predictions;
    Prediction answer;
    if (!m_failures.empty()) {
        answer.status = Prediction::Status::failed;
        answer.error = m_failures.front();
        m_failures.pop_front();
        return answer;
    }
    if (m_identity) {
        if (auto identity = m_identity()) {
            answer.values = std::move(*identity);
            return answer;
        }
    }
    if (m_outputs.empty()) {
        answer.status = Prediction::Status::noOutput;
        return answer;
    }
    // With two outputs the calls yield the first, the second, then the second again, since m_next
    // stops at the last index.
    answer.values = m_outputs[std::min(m_next, m_outputs.size() - 1)];
    if (m_next + 1 < m_outputs.size()) ++m_next;
    return answer;
}
