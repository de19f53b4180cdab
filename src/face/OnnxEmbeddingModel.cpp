/*
 * Runs a face embedding network from an ONNX file through OpenCV's dnn module. loadOnnx reads the
 * file, picks the processor and notes whether the expected output exists; predict then feeds one
 * image's floats through the network and copies the result out. OpenCV's exceptions are caught in
 * both, and come back as an error text with a null model or a failed status.
 */
#include "face/EmbeddingModel.h"

#include <QFile>

#include <opencv2/core/ocl.hpp>
#include <opencv2/dnn.hpp>

#include <algorithm>

namespace {

// The network's input and output must carry these names, as blobs are set and fetched by them.
constexpr const char* kInput = "face";
constexpr const char* kOutput = "embedding";

class OnnxEmbeddingModel final : public EmbeddingModel {
public:
    OnnxEmbeddingModel(cv::dnn::Net net, bool hasOutput) : m_net(std::move(net)), m_hasOutput(hasOutput) {}

    // On success the status keeps its default. Each call changes the network's state, so calls on
    // one model must not overlap.
    Prediction predict(const std::vector<float>& input) override {
        Prediction answer;
        if (!m_hasOutput) {
            answer.status = Prediction::Status::noOutput;
            return answer;
        }
        // The Mat below gets a bare pointer and a shape, so a shorter vector would be read past
        // its end.
        if (input.size() != std::size_t(kInputSize)) {
            answer.status = Prediction::Status::failed;
            answer.error = QStringLiteral("the input holds %1 values, not %2").arg(input.size()).arg(kInputSize);
            return answer;
        }
        try {
            const int shape[] = {1, 3, kSide, kSide};
            // OpenCV reads the caller's floats in place; it writes nothing to them.
            const cv::Mat blob(4, shape, CV_32F, const_cast<float*>(input.data()));
            m_net.setInput(blob, kInput);
            const cv::Mat out = m_net.forward(kOutput);
            // A Mat's rows may have gaps between them; the clone packs them so that one pointer
            // range covers every value.
            const cv::Mat flat = out.isContinuous() ? out : out.clone();
            const auto* values = flat.ptr<float>();
            answer.values.assign(values, values + flat.total());
        } catch (const cv::Exception& e) {
            answer.status = Prediction::Status::failed;
            answer.error = QString::fromStdString(e.err);
            answer.values.clear();
        }
        return answer;
    }

private:
    cv::dnn::Net m_net;
    bool m_hasOutput;
};

}  // namespace

std::unique_ptr<EmbeddingModel> EmbeddingModel::loadOnnx(const QString& path, Units units, QString* error) {
    try {
        cv::dnn::Net net = cv::dnn::readNetFromONNX(QFile::encodeName(path).toStdString());
        if (net.empty()) {
            if (error) *error = QStringLiteral("the file holds no network");
            return nullptr;
        }
        net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
        // OpenCL is used only when all units are allowed and the machine has it; otherwise the
        // network runs on the CPU.
        const bool openCl = units == Units::all && cv::ocl::haveOpenCL();
        net.setPreferableTarget(openCl ? cv::dnn::DNN_TARGET_OPENCL : cv::dnn::DNN_TARGET_CPU);
        const auto outputs = net.getUnconnectedOutLayersNames();
        // A network without this output still loads, and predict then answers noOutput without
        // running it.
        const bool hasOutput = std::find(outputs.begin(), outputs.end(), kOutput) != outputs.end();
        return std::make_unique<OnnxEmbeddingModel>(std::move(net), hasOutput);
    } catch (const cv::Exception& e) {
        if (error) *error = QString::fromStdString(e.err);
        return nullptr;
    }
}
