#pragma once

#include <QString>

#include <vector>

// The face-recognition model, loaded: a [1, 3, 112, 112] array of floats
// (planes red, green, blue; values 0 to 255) in, "face"; a vector of floats
// out, "embedding". Used on the camera queue only, one frame at a time.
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

    static constexpr int kSide = 112;
    static constexpr int kInputSize = 3 * kSide * kSide;

    virtual ~EmbeddingModel() = default;
    // `input` holds kInputSize floats.
    virtual Prediction predict(const std::vector<float>& input) = 0;
};
