/*
 * Loads an ONNX network once and then runs it on one input at a time. load() reads the file, picks
 * where it runs and records whether the wanted output exists; predict() relies on that record,
 * wraps the caller's floats as a tensor and copies the result out. An OpenCV exception in either
 * becomes a null model or a failed answer with its text.
 */
#include "platform/desktop/facestack/OnnxEmbeddingModel.h"

#include <QFile>

#include <opencv2/core/ocl.hpp>
#include <opencv2/dnn.hpp>

#include <algorithm>

namespace {

constexpr const char* kInput = "face";
constexpr const char* kOutput = "embedding";

}  // namespace

struct OnnxEmbeddingModel::Network {
    cv::dnn::Net net;
    // Settled in load(), so that predict() can answer noOutput without running the network.
    bool hasOutput = false;
};

OnnxEmbeddingModel::OnnxEmbeddingModel(std::unique_ptr<Network> network) : m_network(std::move(network)) {}

OnnxEmbeddingModel::~OnnxEmbeddingModel() = default;

EmbeddingModel::Prediction OnnxEmbeddingModel::predict(const std::vector<float>& input) {
    Prediction answer;
    if (!m_network->hasOutput) {
        answer.status = Prediction::Status::noOutput;
        return answer;
    }
    // The tensor below is built over a bare pointer and cannot know the vector's length, so a
    // short input would be read past its end.
    if (input.size() != std::size_t(kInputSize)) {
        answer.status = Prediction::Status::failed;
        answer.error = QStringLiteral("the input holds %1 values, not %2").arg(input.size()).arg(kInputSize);
        return answer;
    }
    try {
        // One image of three planes, each kSide by kSide: the floats are taken plane after plane,
        // not interleaved by pixel.
        const int shape[] = {1, 3, kSide, kSide};
        // OpenCV reads the caller's floats in place; it writes nothing to them.
        const cv::Mat blob(4, shape, CV_32F, const_cast<float*>(input.data()));
        m_network->net.setInput(blob, kInput);
        const cv::Mat out = m_network->net.forward(kOutput);
        // The copy below walks one unbroken run of floats, so a matrix with gaps between its rows
        // is packed first.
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

std::unique_ptr<OnnxEmbeddingModel> OnnxEmbeddingModel::load(const QString& path, Units units, QString* error) {
    try {
        auto network = std::make_unique<Network>();
        network->net = cv::dnn::readNetFromONNX(QFile::encodeName(path).toStdString());
        if (network->net.empty()) {
            if (error) *error = QStringLiteral("the file holds no network");
            return nullptr;
        }
        network->net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
        // OpenCL needs both the caller's consent and a runtime that is present; otherwise the
        // processor does the work.
        const bool openCl = units == Units::all && cv::ocl::haveOpenCL();
        network->net.setPreferableTarget(openCl ? cv::dnn::DNN_TARGET_OPENCL : cv::dnn::DNN_TARGET_CPU);
        // Only the network's final outputs are listed here, so an inner layer of the same name
        // does not count.
        const auto outputs = network->net.getUnconnectedOutLayersNames();
        network->hasOutput = std::find(outputs.begin(), outputs.end(), kOutput) != outputs.end();
        return std::unique_ptr<OnnxEmbeddingModel>(new OnnxEmbeddingModel(std::move(network)));
    } catch (const cv::Exception& e) {
        if (error) *error = QString::fromStdString(e.err);
        return nullptr;
    }
}
