#pragma once

#include "platform/EmbeddingModel.h"

#include <deque>
#include <functional>
#include <optional>

// A face-recognition model whose answers are scripted (tests, and the program
// while a scenario plays): the failures first, each with its error; then the
// identity of the face the simulated landmarker last found, when its script
// names one; else the outputs in turn, the last one kept.
class SimEmbeddingModel final : public EmbeddingModel {
public:
    using Identity = std::function<std::optional<std::vector<float>>()>;

    explicit SimEmbeddingModel(std::vector<std::vector<float>> outputs = {{1, 0, 0, 0, 0, 0, 0, 0}},
                               std::deque<QString> failures = {}, Identity identity = {});
    Prediction predict(const std::vector<float>& input) override;
    int predictions() const { return m_predictions; }

private:
    std::vector<std::vector<float>> m_outputs;
    std::deque<QString> m_failures;
    Identity m_identity;
    std::size_t m_next = 0;
    int m_predictions = 0;
};
