#pragma once

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

// The face-recognition model: a [1, 3, 112, 112] array of floats (planes red,
// green, blue; values 0 to 255) in, "face"; a vector of floats out,
// "embedding".
class EmbeddingModel {
public:
    // Where the model may run: every unit (the graphics processor through
    // OpenCL where there is one), or the processor only. The raw numbers are
    // those the load line names.
    enum class Units { cpuOnly = 0, all = 2 };

    struct Prediction {
        enum class Status { ok, failed, noOutput };
        Status status = Status::ok;
        std::vector<float> values;  // when ok
        QString error;              // when failed
    };

    // Loads a model file for those units: the model, or none with the reason in `error`.
    using Loader = std::function<std::unique_ptr<EmbeddingModel>(const QString& path, Units units, QString* error)>;

    static constexpr int kSide = 112;
    static constexpr int kInputSize = 3 * kSide * kSide;

    virtual ~EmbeddingModel() = default;
    // `input` holds kInputSize floats.
    virtual Prediction predict(const std::vector<float>& input) = 0;

    // The program's form: an ONNX file through OpenCV's dnn module. The output
    // "embedding" is looked for at load; a model without it loads, and each
    // prediction answers noOutput.
    static std::unique_ptr<EmbeddingModel> loadOnnx(const QString& path, Units units, QString* error);
};

// A model whose answers are scripted (tests, and the program while a scenario
// plays): the failures first, each with its error, then the outputs in turn,
// the last one kept.
class ScriptedEmbeddingModel final : public EmbeddingModel {
public:
    explicit ScriptedEmbeddingModel(std::vector<std::vector<float>> outputs = {{1, 0, 0, 0, 0, 0, 0, 0}},
                                    std::deque<QString> failures = {});
    Prediction predict(const std::vector<float>& input) override;
    int predictions() const { return m_predictions; }

private:
    std::vector<std::vector<float>> m_outputs;
    std::deque<QString> m_failures;
    std::size_t m_next = 0;
    int m_predictions = 0;
};
