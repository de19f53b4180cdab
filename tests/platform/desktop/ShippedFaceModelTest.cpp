// The face model the build makes from face-api's network (cmake/FaceModel.cmake),
// loaded and run as the program runs it: through this desktop's face models.
// Skipped when the build made none (no npm or no network at configure time).

#include "platform/desktop/DesktopFaceModels.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace {

constexpr int kSide = EmbeddingModel::kSide;

// A 112×112 picture of the tests' data as the model's input: planes R, G, B
// of raw 0–255 values, each scaled by `scale`.
std::vector<float> crop(const char* name, float scale = 1.0f) {
    const QImage picture = QImage(QStringLiteral(BRIMVALE_FACE_DATA "/") + name).convertToFormat(QImage::Format_RGB888);
    EXPECT_EQ(picture.size(), QSize(kSide, kSide)) << name;
    std::vector<float> input(EmbeddingModel::kInputSize, 0.0f);
    if (picture.size() != QSize(kSide, kSide)) return input;
    for (int y = 0; y < kSide; ++y) {
        const uchar* row = picture.constScanLine(y);
        for (int x = 0; x < kSide; ++x)
            for (int c = 0; c < 3; ++c) input[size_t((c * kSide + y) * kSide + x)] = row[3 * x + c] * scale;
    }
    return input;
}

class ShippedFaceModel : public testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(BRIMVALE_SHIPPED_FACE_MODEL))
            GTEST_SKIP() << "no face model was built at " BRIMVALE_SHIPPED_FACE_MODEL
                            " (npm or the network was missing when the build was configured)";
        DesktopFaceModels models(
            {QStringLiteral(BRIMVALE_SHIPPED_FACE_MODEL), std::nullopt, QStringLiteral(BRIMVALE_FACE_STACK)});
        QString error;
        model = models.loadEmbeddingModel(EmbeddingModel::Units::cpuOnly, &error);
        ASSERT_TRUE(model) << error.toStdString();
    }

    std::vector<float> embedding(const std::vector<float>& input) {
        const auto answer = model->predict(input);
        EXPECT_EQ(answer.status, EmbeddingModel::Prediction::Status::ok) << answer.error.toStdString();
        EXPECT_EQ(answer.values.size(), 128u);
        return answer.values;
    }

    std::shared_ptr<EmbeddingModel> model;
};

float dot(const std::vector<float>& a, const std::vector<float>& b) {
    float sum = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) sum += a[i] * b[i];
    return sum;
}

float norm(const std::vector<float>& v) { return std::sqrt(dot(v, v)); }

}  // namespace

TEST_F(ShippedFaceModel, TakesTheFaceAndGivesAUnitEmbedding) {
    // Real faces, a black crop and a saturated one: always finite and of unit length.
    for (const auto& input : {crop("hopper-112.png"), std::vector<float>(EmbeddingModel::kInputSize, 0.0f),
                              std::vector<float>(EmbeddingModel::kInputSize, 255.0f)}) {
        const auto values = embedding(input);
        ASSERT_EQ(values.size(), 128u);
        EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); }));
        EXPECT_NEAR(norm(values), 1.0f, 1e-4f);
    }
}

TEST_F(ShippedFaceModel, OnePersonMatchesAtTheStrongBarAndAnotherStaysUnderTheMatchBar) {
    const auto hopper = embedding(crop("hopper-112.png"));
    // The same photograph turned, shifted and darkened, its landmarks found again.
    const auto hopperAgain = embedding(crop("hopper-variant-112.png"));
    const auto collins = embedding(crop("collins-112.png"));
    EXPECT_GE(dot(hopper, hopperAgain), 0.7f);
    EXPECT_LT(dot(hopper, collins), 0.6f);
    EXPECT_LT(dot(hopperAgain, collins), 0.6f);
    // The input is raw 0–255 values: the same face scaled to 0–1 is no face at all.
    EXPECT_LT(dot(hopper, embedding(crop("hopper-112.png", 1.0f / 255.0f))), 0.6f);
}
