#include "face/vision/FaceEmbedder.h"
#include "platform/desktop/facestack/OnnxEmbeddingModel.h"

#include <QTransform>

#include <benchmark/benchmark.h>

namespace {

// A 640×480 BGRA frame with some texture, as the camera delivers it.
FrameBuffer cameraFrame() {
    FrameBuffer frame;
    frame.width = 640;
    frame.height = 480;
    frame.bytesPerRow = 640 * 4;
    frame.bytes = QByteArray(frame.bytesPerRow * frame.height, char(0));
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            char* p = frame.bytes.data() + y * frame.bytesPerRow + 4 * x;
            p[0] = char(x ^ y);
            p[1] = char(x + 2 * y);
            p[2] = char(3 * x + y);
            p[3] = char(255);
        }
    return frame;
}

// The template's points turned by 12°, scaled 2.3 times and moved to the
// middle of the frame: a face a little tilted, as found.
FaceEmbedder::Points tiltedFace() {
    QTransform t;
    t.translate(260, 150).rotate(12).scale(2.3, 2.3);
    FaceEmbedder::Points points;
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = t.map(QPointF(FaceEmbedder::kTemplate[i][0], FaceEmbedder::kTemplate[i][1]));
    return points;
}

// The fit and the sampling of one frame into the model's input.
void alignAndSample(benchmark::State& state) {
    const FrameBuffer frame = cameraFrame();
    const auto points = tiltedFace();
    for (auto _ : state) {
        auto crop = FaceEmbedder::alignedCrop(frame, points);
        benchmark::DoNotOptimize(crop);
    }
}
BENCHMARK(alignAndSample)->Unit(benchmark::kMicrosecond);

// One prediction of the tests' tiny ONNX model on the processor (OpenCV's dnn).
void tinyModelPredict(benchmark::State& state) {
    QString error;
    auto model = OnnxEmbeddingModel::load(QStringLiteral(BRIMVALE_FACE_MODELS "/tiny.onnx"),
                                          EmbeddingModel::Units::cpuOnly, &error);
    if (!model) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    const auto input = FaceEmbedder::alignedCrop(cameraFrame(), tiltedFace());
    for (auto _ : state) {
        auto answer = model->predict(*input);
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(tinyModelPredict)->Unit(benchmark::kMicrosecond);

}  // namespace
