// The face model the build makes from face-api's network (cmake/FaceModel.cmake),
// read straight with OpenCV's dnn as the program reads it. Skipped when the
// build made none (no npm or no network at configure time).

#include <QImage>

#include <gtest/gtest.h>

#include <opencv2/dnn.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 112;

// A 112×112 picture of the tests' data as the model's input: planes R, G, B
// of raw 0–255 values.
cv::Mat crop(const char* name) {
    const QImage picture = QImage(QStringLiteral(BRIMVALE_FACE_DATA "/") + name).convertToFormat(QImage::Format_RGB888);
    EXPECT_EQ(picture.size(), QSize(kSide, kSide)) << name;
    const int shape[] = {1, 3, kSide, kSide};
    cv::Mat blob(4, shape, CV_32F, cv::Scalar(0));
    if (picture.size() != QSize(kSide, kSide)) return blob;
    for (int y = 0; y < kSide; ++y) {
        const uchar* row = picture.constScanLine(y);
        for (int x = 0; x < kSide; ++x)
            for (int c = 0; c < 3; ++c) blob.ptr<float>(0, c, y)[x] = row[3 * x + c];
    }
    return blob;
}

class ShippedFaceModel : public testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(BRIMVALE_SHIPPED_FACE_MODEL))
            GTEST_SKIP() << "no face model was built at " BRIMVALE_SHIPPED_FACE_MODEL
                            " (npm or the network was missing when the build was configured)";
        net = cv::dnn::readNetFromONNX(BRIMVALE_SHIPPED_FACE_MODEL);
        ASSERT_FALSE(net.empty());
        net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
        net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
    }

    std::vector<float> embedding(const cv::Mat& blob) {
        net.setInput(blob, "face");
        const cv::Mat out = net.forward("embedding");
        EXPECT_EQ(out.total(), 128u);
        return std::vector<float>(out.ptr<float>(), out.ptr<float>() + out.total());
    }

    cv::dnn::Net net;
};

float dot(const std::vector<float>& a, const std::vector<float>& b) {
    float sum = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) sum += a[i] * b[i];
    return sum;
}

float norm(const std::vector<float>& v) { return std::sqrt(dot(v, v)); }

}  // namespace

TEST_F(ShippedFaceModel, TakesTheFaceAndGivesAUnitEmbedding) {
    const auto outputs = net.getUnconnectedOutLayersNames();
    ASSERT_EQ(outputs, std::vector<std::string>{"embedding"});
    // Real faces, a black crop and a saturated one: always finite and of unit length.
    const int shape[] = {1, 3, kSide, kSide};
    for (const cv::Mat& blob : {crop("hopper-112.png"), cv::Mat(4, shape, CV_32F, cv::Scalar(0)),
                                cv::Mat(4, shape, CV_32F, cv::Scalar(255))}) {
        const auto values = embedding(blob);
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
    cv::Mat dim = crop("hopper-112.png") / 255.0;
    EXPECT_LT(dot(hopper, embedding(dim)), 0.6f);
}
