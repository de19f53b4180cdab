#pragma once

#include "platform/EmbeddingModel.h"

#include <memory>

// The face-recognition model of an ONNX file, run by OpenCV's dnn module on
// the processor or, for all units, through OpenCL where there is one.
class OnnxEmbeddingModel final : public EmbeddingModel {
public:
    // Loads the file for those units: the model, or none with the reason in
    // `error`. The output "embedding" is looked for at load; a model without
    // it loads, and each prediction answers noOutput.
    static std::unique_ptr<OnnxEmbeddingModel> load(const QString& path, Units units, QString* error);
    ~OnnxEmbeddingModel() override;

    Prediction predict(const std::vector<float>& input) override;

private:
    // OpenCV's network, kept out of this header.
    struct Network;
    explicit OnnxEmbeddingModel(std::unique_ptr<Network> network);

    std::unique_ptr<Network> m_network;
};
