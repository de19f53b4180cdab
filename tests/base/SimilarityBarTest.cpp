#include "base/SettingsKeys.h"
#include "base/SimilarityBar.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(SimilarityBar, AStoredValueAboveZeroIsTheBarAnythingElseIsPointSix) {
    TestHost env;
    auto& d = env.defaults();
    const struct {
        std::optional<QVariant> stored;
        float bar;
    } cases[] = {
        {std::nullopt, 0.6f},
        {QVariant(0.0), 0.6f},
        {QVariant(-0.3), 0.6f},
        {QVariant(0.01), 0.01f},
        {QVariant(0.6), 0.6f},
        {QVariant(0.72), 0.72f},
        {QVariant(1), 1.0f},               // an integer is a number
        {QVariant(QString("0.9")), 0.6f},  // text is not a number
        {QVariant(1e-60), 0.6f},           // 0 once it is a float
    };
    for (const auto& c : cases) {
        if (c.stored)
            ASSERT_TRUE(d.set(Settings::minSimilarity.text(), *c.stored));
        else
            Settings::minSimilarity.remove(d);
        EXPECT_EQ(Settings::similarityBar(d), c.bar) << (c.stored ? c.stored->toString().toStdString() : "missing");
    }
}

// The store refuses to keep NaN, so the rule meets it only as a value read.
TEST(SimilarityBar, NotANumberReadsAsPointSix) {
    EXPECT_EQ(Settings::similarityBar(std::numeric_limits<double>::quiet_NaN()), 0.6f);
    EXPECT_EQ(Settings::similarityBar(std::nullopt), 0.6f);
    EXPECT_EQ(Settings::similarityBar(0.72), 0.72f);
}
