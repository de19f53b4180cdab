// The shipped face model (made by the build from face-api's network) run as
// the program runs it: loaded through this desktop's face models, on the
// processor, one 3 × 112 × 112 input.

#include "platform/desktop/DesktopFaceModels.h"

#include <opencv2/core.hpp>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

namespace {

// One prediction on one core (state.range(0) == 1) or on OpenCV's default pool (0).
void shippedModelPredict(benchmark::State& state) {
    if (!std::filesystem::exists(BRIMVALE_SHIPPED_FACE_MODEL))
        return state.SkipWithError("no face model was built (npm or the network was missing at configure time)");
    const int threads = cv::getNumThreads();
    if (state.range(0) == 1) cv::setNumThreads(1);
    DesktopFaceModels models(
        {QStringLiteral(BRIMVALE_SHIPPED_FACE_MODEL), std::nullopt, QStringLiteral(BRIMVALE_FACE_STACK)});
    QString error;
    const auto model = models.loadEmbeddingModel(EmbeddingModel::Units::cpuOnly, &error);
    if (!model) {
        cv::setNumThreads(threads);
        return state.SkipWithError(qPrintable("the shipped model won't load: " + error));
    }
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(0.0f, 255.0f);
    std::vector<float> input(EmbeddingModel::kInputSize);
    for (float& v : input) v = value(random);
    for (auto _ : state) {
        auto answer = model->predict(input);
        benchmark::DoNotOptimize(answer.values.data());
    }
    cv::setNumThreads(threads);
}
BENCHMARK(shippedModelPredict)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
