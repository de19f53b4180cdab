// The shipped face model (made by the build from face-api's network) run as
// the program runs it: OpenCV's dnn on the processor, one 3 × 112 × 112 input.

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// One prediction on one core (state.range(0) == 1) or on OpenCV's default pool (0).
void shippedModelPredict(benchmark::State& state) {
    if (!std::filesystem::exists(BRIMVALE_SHIPPED_FACE_MODEL))
        return state.SkipWithError("no face model was built (npm or the network was missing at configure time)");
    const int threads = cv::getNumThreads();
    if (state.range(0) == 1) cv::setNumThreads(1);
    cv::dnn::Net net = cv::dnn::readNetFromONNX(BRIMVALE_SHIPPED_FACE_MODEL);
    net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
    net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
    const int shape[] = {1, 3, 112, 112};
    cv::Mat input(4, shape, CV_32F);
    cv::randu(input, 0, 255);
    for (auto _ : state) {
        net.setInput(input, "face");
        cv::Mat out = net.forward("embedding");
        benchmark::DoNotOptimize(out.data);
    }
    cv::setNumThreads(threads);
}
BENCHMARK(shippedModelPredict)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
