/*
 * Covers the path from a camera frame to an analysis: head angles become a pose, eye regions
 * become an openness, and a series of openness values becomes a blink. The analyzer runs over a
 * simulated landmarker that plays back scripted frames, while a small function takes the place of
 * the embedder and counts its calls. Tests script the frames first and then call analyze once for
 * each expected result, so the order of the script is the order of the checks.
 */
#include "face/vision/BlinkDetector.h"
#include "face/vision/FaceAnalyzer.h"
#include "face/vision/FacePose.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Frame = SimFaceLandmarker::Frame;

// The order of members matters: the landmarker is a reference into the environment, and the
// analyzer's function writes to the counter, so both are set up before the analyzer.
struct World {
    TestHost env;  // for its log and the simulated landmarker
    SimFaceLandmarker& landmarker = env.host().faceModels().landmarker();
    int embeddings = 0;
    FaceAnalyzer analyzer{env.host().faceModels(), [this](const FaceLandmarks&, const FrameBuffer&) {
                              ++embeddings;
                              return std::optional(std::vector<float>{0.6f, 0.8f});
                          }};
    // Four bytes a pixel, all zero. The landmarker's answers come from the script, so the picture
    // needs no content.
    FrameBuffer frame{640, 480, 640 * 4, QByteArray(640 * 480 * 4, '\0')};

    QStringList visionLines() const { return env.logMessages().filter("vision:"); }
};

// A scripted frame with some fields set.
Frame frame(const std::function<void(Frame&)>& set) {
    Frame f;
    set(f);
    return f;
}

// An analysis with nothing but a count. Comparing a whole result with it also proves that every
// other field was left empty.
FrameAnalysis faces(int count) {
    FrameAnalysis analysis;
    analysis.faceCount = count;
    return analysis;
}

}  // namespace

TEST(FacePose, SortsByPitchFirstThenYawWithDeadBands) {
    // Pitch decides first: from 12 either way it is up or down, whatever the yaw, and between 8
    // and 12 there is no pose. Within 8, yaw from 15 either way gives left or right, up to 8 gives
    // centre, and between them nothing. So (20, 10) has no pose although its yaw alone would be
    // left. A missing pitch counts as level, but a missing yaw gives no pose.
    const struct {
        std::optional<float> yaw, pitch;
        std::optional<FacePose> pose;
    } cases[] = {
        {20, 15, FacePose::up},    {20, 10, std::nullopt},     {20, 5, FacePose::left},  {-15, {}, FacePose::right},
        {8, -8, FacePose::centre}, {10, 0, std::nullopt},      {{}, 20, std::nullopt},   {0, 12, FacePose::up},
        {0, -12, FacePose::down},  {-40, -30, FacePose::down}, {15, 8, FacePose::left},  {-8, {}, FacePose::centre},
        {-14.9f, 0, std::nullopt}, {8.01f, 0, std::nullopt},   {0, 8.01f, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FacePoses::of(c.yaw, c.pitch), c.pose)
            << "yaw " << c.yaw.value_or(-999) << " pitch " << c.pitch.value_or(-999);
    }
    EXPECT_EQ(FacePoses::name(FacePose::centre), "centre");
}

TEST(BlinkDetector, SeesAClosedThenOpenValueAgainstTheRunningOpenLevel) {
    // The first value sets the open level, and each later open value moves it by a tenth: 0.9 ×
    // 0.30 + 0.1 × 0.31 = 0.301. A value under 68 % of the level counts as closed and leaves the
    // level alone, so 0.15 against 0.30 does not drag it down. The blink is counted when the eye
    // opens again.
    const struct {
        std::vector<double> values;
        double openLevel;
        bool closed, blinked;
    } cases[] = {
        {{0.30, 0.30, 0.15, 0.31}, 0.301, false, true},
        // Each value is at or above 68 % of the level at that moment: a drift, no blink.
        {{0.30, 0.21, 0.20}, 0.2819, false, false},
        {{0.30, 0.15}, 0.30, true, false},
        // Once seen, a blink stays.
        {{0.30, 0.10, 0.30, 0.30, 0.30}, 0.30, false, true},
        // Exactly 68 % is open.
        {{0.5, 0.34}, 0.484, false, false},
    };
    for (const auto& c : cases) {
        BlinkDetector blink;
        for (const double value : c.values) blink.update(value);
        ASSERT_TRUE(blink.openLevel.has_value());
        EXPECT_NEAR(*blink.openLevel, c.openLevel, 1e-9) << c.values.size();
        EXPECT_EQ(blink.closed, c.closed) << c.values.size();
        EXPECT_EQ(blink.blinked, c.blinked) << c.values.size();
    }
}

TEST(FaceAnalyzer, OpennessIsHeightOverWidthInTheFaceBoxAveragedOverTheEyesThatHaveOne) {
    // The box is twice as wide as it is high, so dividing by its sides matters: in plain pixels
    // the first eye would be 5 / 20 = 0.25, but in the box it is 0.05 / 0.1 = 0.5.
    const QRectF box(100, 50, 200, 100);
    // A region 20 px wide and 5 px high is 0.1 wide and 0.05 high in this box.
    const QList<QPointF> eye{{110, 60}, {120, 58}, {130, 63}};
    const QList<QPointF> wide{{110, 60}, {150, 60}, {130, 70}};  // 0.2 wide, 0.1 high
    // All three points share one x, so the width is zero and the ratio can't be formed. Such an
    // eye is left out of the average and not counted as 0.
    const QList<QPointF> upright{{110, 60}, {110, 70}, {110, 65}};
    const struct {
        std::optional<QList<QPointF>> left, right;
        std::optional<double> openness;
    } cases[] = {
        {eye, eye, 0.5},
        {eye, wide, 0.5},
        {eye, std::nullopt, 0.5},
        {std::nullopt, std::nullopt, std::nullopt},
        {QList<QPointF>{{110, 60}, {130, 65}}, wide, 0.5},  // fewer than 3 points: that eye has none
        {upright, eye, 0.5},                                // zero width: that eye has none
        {upright, upright, std::nullopt},
        {QList<QPointF>{{110, 60}, {130, 60}, {120, 60}}, std::nullopt, 0.0},  // shut flat
    };
    for (const auto& c : cases) {
        const auto value = FaceAnalyzer::openness(FaceLandmarks{c.left, c.right, {}, {}}, box);
        // No value and a value of 0 are different results: an eye shut flat has an openness of 0,
        // while one that can't be measured has none.
        ASSERT_EQ(value.has_value(), c.openness.has_value());
        if (value) {
            EXPECT_NEAR(*value, *c.openness, 1e-9);
        }
    }
    EXPECT_NEAR(
        *FaceAnalyzer::openness(SimFaceLandmarker::eye(SimFaceLandmarker::kBox, 0.3, 0.35), SimFaceLandmarker::kBox),
        0.35, 1e-9)
        << "the scripted eyes have the openness asked for";
}

TEST(FaceAnalyzer, TheLandmarkerIsMadeAtTheFirstFrameAndKept) {
    World w;
    EXPECT_EQ(w.env.host().faceModels().landmarkersMade(), 0) << "a run that never scans never loads it";
    w.analyzer.analyze(w.frame, true);
    w.analyzer.analyze(w.frame, true);
    EXPECT_EQ(w.env.host().faceModels().landmarkersMade(), 1);
}

TEST(FaceAnalyzer, FieldsOnlyForExactlyOneFaceAndIdentityOnlyWhenWanted) {
    World w;
    // The script gives two faces, no face, then two frames with one face. The two-face frame
    // carries openness, yaw and quality, so their absence from the result shows that the analyzer
    // dropped them.
    w.landmarker.setFrames({frame([](Frame& f) {
                                f.count = 2;
                                f.openness = 0.3;
                                f.yaw = 0.1;
                                f.quality = 0.7f;
                            }),
                            frame([](Frame& f) { f.count = 0; }), frame([](Frame& f) {
                                f.openness = 0.3;
                                f.yaw = 0.3;
                                f.pitch = -0.05;
                                f.quality = 0.7f;
                            }),
                            frame([](Frame& f) {
                                f.openness = 0.3;
                                f.quality = 0.7f;
                            })});
    EXPECT_EQ(w.analyzer.analyze(w.frame, true), faces(2));
    EXPECT_EQ(w.analyzer.analyze(w.frame, true), faces(0));
    // Identity was wanted both times, yet the embedder isn't asked unless there is exactly one
    // face.
    EXPECT_EQ(w.embeddings, 0);

    const FrameAnalysis plain = w.analyzer.analyze(w.frame, false);
    EXPECT_EQ(plain.faceCount, 1);
    EXPECT_EQ(plain.quality, std::nullopt);
    EXPECT_EQ(plain.embedding, std::nullopt);
    EXPECT_EQ(w.embeddings, 0);
    ASSERT_TRUE(plain.eyeOpenness && plain.yaw && plain.pitch);
    EXPECT_NEAR(*plain.eyeOpenness, 0.3, 1e-9);
    // The landmarker reports radians and the analysis holds degrees: 0.3 becomes about 17.19, past
    // the 15 needed for left, while the pitch of −0.05 is about −2.9 and stays within its band.
    EXPECT_EQ(*plain.yaw, float(0.3 * 180.0 / 3.141592653589793));
    EXPECT_NEAR(*plain.yaw, 17.19, 0.01);
    EXPECT_EQ(FacePoses::of(plain.yaw, plain.pitch), FacePose::left);

    const FrameAnalysis identity = w.analyzer.analyze(w.frame, true);
    EXPECT_EQ(identity.quality, 0.7f);
    EXPECT_EQ(identity.embedding, (std::vector<float>{0.6f, 0.8f}));
    EXPECT_EQ(identity.yaw, std::nullopt) << "no angle reported, none given";
    EXPECT_TRUE(w.visionLines().isEmpty());
}

TEST(FaceAnalyzer, AFailureSaysSoOnceSwitchesToCpuOnlyAndRetriesTheFrameOnce) {
    World w;
    // `failures` is how many searches of that frame fail before it succeeds or the script moves
    // on: one for the first frame, which the retry survives, and two for the second, spent by two
    // separate analyses.
    w.landmarker.setFrames({frame([](Frame& f) {
                                f.openness = 0.3;
                                f.failures = 1;
                            }),
                            frame([](Frame& f) { f.failures = 2; }), Frame{}});
    const FrameAnalysis first = w.analyzer.analyze(w.frame, false);
    EXPECT_EQ(first.faceCount, 1) << "the same frame, searched again";
    EXPECT_TRUE(w.analyzer.cpuOnly());
    EXPECT_EQ(w.landmarker.detections(), 2);
    EXPECT_EQ(w.landmarker.cpuOnlyDetections(), 1);
    EXPECT_EQ(w.visionLines(), QStringList{"vision: landmarks failed, using CPU only: the scripted landmarker failed"});

    // Once on the processor, a failure gives an empty frame, silently and without a retry.
    EXPECT_EQ(w.analyzer.analyze(w.frame, true), FrameAnalysis{});
    // One more search and not two, so this failure was not retried.
    EXPECT_EQ(w.landmarker.detections(), 3);
    EXPECT_EQ(w.analyzer.analyze(w.frame, true), FrameAnalysis{});
    EXPECT_EQ(w.analyzer.analyze(w.frame, false).faceCount, 1);
    // The four are the first frame's retry, the two failing searches and the last, successful one.
    EXPECT_EQ(w.landmarker.cpuOnlyDetections(), 4);
    EXPECT_EQ(w.visionLines().size(), 1);
}
