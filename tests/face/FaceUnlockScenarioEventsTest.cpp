/*
 * Checks that the scenario's "faces" event turns JSON frames into landmarker results that a real
 * analyzer then reads one per call. All events are played first, and the frames are analyzed
 * afterwards, so a refused event must also leave the earlier script in place.
 */
#include "face/FaceUnlockScenarioEvents.h"
#include "face/vision/FaceAnalyzer.h"
#include "support/HostScenario.h"

#include <gtest/gtest.h>

TEST(FaceUnlockScenarioEvents, FacesScriptsTheLandmarkerFrameByFrameAndRefusesBadFields) {
    HostScenario w;
    ScriptedFaceLandmarker landmarker;
    FaceUnlockScenarioEvents::bindFaces(w.scenario, landmarker);
    FaceAnalyzer analyzer(
        landmarker, [&landmarker](const FaceLandmarks&, const FrameBuffer&) { return landmarker.scriptedEmbedding(); });
    // The last three events are malformed in different ways: a yaw that is text, a negative count,
    // and an object where the list belongs. Each adds one report.
    w.play(R"(
        {"at": 0, "event": "faces", "frames": [{"count": 2}, {"openness": 0.3, "yaw": 20, "pitch": -5,
         "quality": 0.6, "fail": true, "similarity": 0.8}, {"count": 0}]},
        {"at": 1, "event": "faces", "frames": [{"yaw": "left"}]},
        {"at": 1, "event": "faces", "frames": [{"count": -1}]},
        {"at": 1, "event": "faces", "frames": {}}
    )");
    EXPECT_EQ(w.reports.size(), 3) << w.reports.join("\n").toStdString();
    for (const auto& report : w.reports) EXPECT_TRUE(report.startsWith(R"(scenario: "faces" needs)"));

    const FrameBuffer frame;
    EXPECT_EQ(analyzer.analyze(frame, true).faceCount, 2);
    const FrameAnalysis one = analyzer.analyze(frame, true);
    EXPECT_TRUE(analyzer.cpuOnly()) << "the scripted failure";
    EXPECT_EQ(one.faceCount, 1);
    EXPECT_NEAR(one.eyeOpenness.value_or(0), 0.3, 1e-9);
    EXPECT_NEAR(one.yaw.value_or(0), 20, 1e-4);
    EXPECT_NEAR(one.pitch.value_or(0), -5, 1e-4);
    EXPECT_EQ(one.quality, 0.6f);
    // The vector has length 1 (0.64 + 0.36), so its product with an enrolled [1, 0] is the
    // scripted 0.8.
    EXPECT_EQ(one.embedding, (std::vector<float>{0.8f, 0.6f}));
    EXPECT_EQ(analyzer.analyze(frame, true).faceCount, 0);
    EXPECT_EQ(analyzer.analyze(frame, true).faceCount, 0) << "the last frame stays";
}
