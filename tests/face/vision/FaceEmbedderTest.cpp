/*
 * Follows a face from its landmark regions to a vector of unit length: regions give five points,
 * the points give a fit to a fixed template, the fit gives a 112 × 112 crop in three colour
 * planes, and the model turns the crop into numbers. The alignment tests use frames whose bytes
 * can be predicted from their position. The embedder tests script the model's outputs and
 * failures, then check the results, the units it was loaded for and the log lines. The last test
 * runs a real small model through the installed module.
 */
#include "face/vision/FaceEmbedder.h"
#include "platform/desktop/DesktopFaceModels.h"
#include "support/TestHost.h"

#include <QFile>

#include <cmath>
#include <deque>
#include <numeric>

#include <gtest/gtest.h>

namespace {

// The crop is one flat array of three such planes, so plane n begins at n × kPlane and row k,
// column l lies k × 112 + l further on.
constexpr int kPlane = 112 * 112;

// A frame whose pixel (x, y) holds blue (x + y) % 256, green x % 256 and red y % 256.
FrameBuffer patterned(int width, int height) {
    FrameBuffer frame;
    frame.width = width;
    frame.height = height;
    // The extra 8 bytes make any code that steps by width × 4 read the wrong pixels from the
    // second row on.
    frame.bytesPerRow = width * 4 + 8;  // rows may be padded
    frame.bytes = QByteArray(qsizetype(frame.bytesPerRow) * height, char(0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            char* p = frame.bytes.data() + y * frame.bytesPerRow + 4 * x;
            // The sums wrap at 256, but a crop laid at the origin reaches x + y = 222 at most, so
            // the pattern rises evenly there and interpolated values can be predicted.
            p[0] = char((x + y) % 256);
            p[1] = char(x % 256);
            p[2] = char(y % 256);
            p[3] = char(255);
        }
    return frame;
}

FrameBuffer uniform(int width, int height, uchar blue, uchar green, uchar red) {
    FrameBuffer frame;
    frame.width = width;
    frame.height = height;
    frame.bytesPerRow = width * 4;
    frame.bytes = QByteArray(qsizetype(frame.bytesPerRow) * height, char(0));
    // Without padding a single loop in steps of four reaches each pixel. The fourth byte stays 0.
    for (qsizetype i = 0; i < frame.bytes.size(); i += 4) {
        frame.bytes[i] = char(blue);
        frame.bytes[i + 1] = char(green);
        frame.bytes[i + 2] = char(red);
    }
    return frame;
}

uchar byteAt(const FrameBuffer& frame, int x, int y, int channel) {
    // The cast is needed because a QByteArray holds char: where that is signed, 200 would come
    // back as −56. Channels 0, 1 and 2 are blue, green and red.
    return uchar(frame.bytes[y * frame.bytesPerRow + 4 * x + channel]);
}

// A face standing exactly on the template, so the crop equals the frame's top left corner; a shift
// moves the face and with it the part of the frame that is read.
FaceEmbedder::Points templatePoints(QPointF shift = {}) {
    FaceEmbedder::Points points;
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = QPointF(FaceEmbedder::kTemplate[i][0], FaceEmbedder::kTemplate[i][1]) + shift;
    return points;
}

// Landmark regions whose centroids and corners are the given points.
FaceLandmarks regionsFor(const FaceEmbedder::Points& p) {
    FaceLandmarks face;
    // The points lie in pairs either side of the wanted centre, so their average is that centre
    // but no single point is.
    face.leftEye = QList<QPointF>{p[0] - QPointF(2, 0), p[0] + QPointF(2, 0)};
    face.rightEye = QList<QPointF>{p[1] + QPointF(0, 1), p[1] - QPointF(0, 1)};
    face.nose = QList<QPointF>{p[2]};
    // The corners are the points furthest left and right, and the other two lie midway between
    // them. The corners are not first and last in the list, so they have to be found by position.
    face.outerLips = QList<QPointF>{(p[3] + p[4]) / 2 + QPointF(0, 3), p[4], (p[3] + p[4]) / 2, p[3]};
    return face;
}

QString modelFile(const char* name) { return QStringLiteral(BRIMVALE_FACE_MODELS "/") + name; }

// An embedder over the simulated model, its failure lines spaced by `now`.
struct Scripted {
    SimFaceModels& models;
    double now = 0;
    std::vector<std::vector<float>> outputs{{3, 4}};
    std::deque<QString> failures;        // of the model loaded for all units
    std::deque<QString> reloadFailures;  // of the one reloaded for the processor
    std::unique_ptr<FaceEmbedder> embedder;

    explicit Scripted(TestHost& env) : models(env.host().faceModels()) {}
    // Hands both scripts to the models before building a new embedder. A test that changes the
    // outputs or failures afterwards has to call this again for them to count.
    Scripted& make() {
        models.setModelScript(EmbeddingModel::Units::all, {outputs, failures});
        models.setModelScript(EmbeddingModel::Units::cpuOnly, {outputs, reloadFailures});
        embedder = std::make_unique<FaceEmbedder>(models, [this] { return now; });
        return *this;
    }
};

}  // namespace

TEST(FaceEmbedderAlignment, TemplatePointsSampleEachPixelExactly) {
    const auto fit = FaceEmbedder::fit(templatePoints());
    ASSERT_TRUE(fit);
    // With a = 1, b = 0 and no shift, output pixel (l, k) reads frame pixel (l, k), which is why
    // the crop can be compared for equality below.
    EXPECT_EQ(fit->a, 1);
    EXPECT_EQ(fit->b, 0);
    EXPECT_NEAR(fit->tx, 0, 1e-12);
    EXPECT_NEAR(fit->ty, 0, 1e-12);
    const FrameBuffer frame = patterned(640, 480);
    const auto crop = FaceEmbedder::alignedCrop(frame, templatePoints());
    ASSERT_TRUE(crop);
    ASSERT_EQ(crop->size(), std::size_t(3 * kPlane));
    for (int k = 0; k < 112; ++k)
        for (int l = 0; l < 112; ++l) {
            const int at = k * 112 + l;
            // The frame stores blue, green, red while the crop's planes run red, green, blue, so
            // plane 0 is compared with byte 2.
            ASSERT_EQ((*crop)[at], byteAt(frame, l, k, 2)) << k << "," << l;
            ASSERT_EQ((*crop)[kPlane + at], byteAt(frame, l, k, 1)) << k << "," << l;
            ASSERT_EQ((*crop)[2 * kPlane + at], byteAt(frame, l, k, 0)) << k << "," << l;
        }
}

TEST(FaceEmbedderAlignment, ChannelsGoToRedGreenBluePlanes) {
    const auto crop = FaceEmbedder::alignedCrop(uniform(640, 480, 10, 20, 30), templatePoints());
    ASSERT_TRUE(crop);
    EXPECT_EQ((*crop)[0], 30);
    EXPECT_EQ((*crop)[kPlane], 20);
    EXPECT_EQ((*crop)[2 * kPlane], 10);
}

TEST(FaceEmbedderAlignment, BilinearWeightsBetweenFourPixels) {
    const FrameBuffer frame = patterned(640, 480);
    // A pure shift: output (0, 0) reads the frame at (10.25, 20.5).
    const auto crop = FaceEmbedder::alignedCrop(frame, templatePoints({10.25, 20.5}));
    ASSERT_TRUE(crop);
    for (const int channel : {0, 1, 2}) {
        const auto p = [&](int x, int y) { return float(byteAt(frame, x, y, channel)); };
        // The weights are products of the distances: x = 10.25 gives 0.75 and 0.25, y = 20.5 gives
        // 0.5 twice, hence 0.375 and 0.125. For blue, which is x + y here, the sum is 30.75, the
        // same as 10.25 + 20.5.
        const float expected = 0.375f * p(10, 20) + 0.125f * p(11, 20) + 0.375f * p(10, 21) + 0.125f * p(11, 21);
        EXPECT_NEAR((*crop)[std::size_t((2 - channel) * kPlane)], expected, 1e-3) << channel;
    }
}

TEST(FaceEmbedderAlignment, PixelsWithoutARightOrLowerNeighbourAreZero) {
    // Output column l reads frame column l: column 99 is the last of a 100-wide frame.
    const auto crop = FaceEmbedder::alignedCrop(uniform(100, 105, 10, 20, 30), templatePoints());
    ASSERT_TRUE(crop);
    for (const int plane : {0, 1, 2}) {
        EXPECT_GT((*crop)[plane * kPlane + 5 * 112 + 98], 0) << plane;
        // The pixel itself exists, but interpolation also needs column 100, which does not, so the
        // result is zero and not a copy of the edge.
        EXPECT_EQ((*crop)[plane * kPlane + 5 * 112 + 99], 0) << plane;
        EXPECT_EQ((*crop)[plane * kPlane + 104 * 112 + 5], 0) << "the last row, " << plane;
        EXPECT_EQ((*crop)[plane * kPlane + 111 * 112 + 111], 0) << "outside the frame, " << plane;
    }
}

TEST(FaceEmbedderAlignment, AFaceTurnedByNinetyDegreesComesOutUpright) {
    // The frame turned a quarter: pixel (x, y) moves to (y, side − 1 − x), and so do the points.
    constexpr int side = 200;
    const FrameBuffer upright = patterned(side, side);
    FrameBuffer turned = upright;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            for (int c = 0; c < 4; ++c)
                turned.bytes[(side - 1 - x) * turned.bytesPerRow + 4 * y + c] = char(byteAt(upright, x, y, c));
    FaceEmbedder::Points points = templatePoints();
    // The same move as for the pixels. Both coordinates are read from the old point before the new
    // one replaces it.
    for (auto& p : points) p = QPointF(p.y(), side - 1 - p.x());
    const auto fit = FaceEmbedder::fit(points);
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->a, 0, 1e-9);
    // A quarter turn at unchanged size has cosine 0 and sine 1 or −1. The sign depends on the
    // direction, so the size alone is checked here and the crop below settles the rest.
    EXPECT_NEAR(std::abs(fit->b), 1, 1e-9);
    const auto expected = FaceEmbedder::alignedCrop(upright, templatePoints());
    const auto crop = FaceEmbedder::alignedCrop(turned, points);
    ASSERT_TRUE(crop && expected);
    // The border is left out: output column 0 reads row 199 of the turned frame, its last, which
    // has no lower neighbour and gives zero, while the upright frame has a value there.
    for (int plane = 0; plane < 3; ++plane)
        for (int k = 1; k < 111; ++k)
            for (int l = 1; l < 111; ++l) {
                const std::size_t at = std::size_t(plane * kPlane + k * 112 + l);
                ASSERT_NEAR((*crop)[at], (*expected)[at], 0.01) << plane << ": " << k << "," << l;
            }
}

TEST(FaceEmbedderAlignment, DegeneratePointsAndFramesGiveNoCrop) {
    FaceEmbedder::Points same;
    // Five equal points have no spread, so no scale or angle can be worked out from them.
    same.fill(QPointF(50, 50));
    EXPECT_FALSE(FaceEmbedder::fit(same));
    EXPECT_FALSE(FaceEmbedder::alignedCrop(patterned(640, 480), same));
    FrameBuffer truncated = patterned(640, 480);
    // Width and height still claim 640 × 480, but 100 bytes don't fill even one row of 2568, so
    // reading on would run past the end.
    truncated.bytes.truncate(100);
    EXPECT_FALSE(FaceEmbedder::alignedCrop(truncated, templatePoints())) << "a buffer shorter than its rows";
}

TEST(FaceEmbedderLandmarks, RegionsGiveTheFivePointsInTemplateOrder) {
    const auto points = FaceEmbedder::landmarks(regionsFor(templatePoints()));
    ASSERT_TRUE(points);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR((*points)[i].x(), FaceEmbedder::kTemplate[i][0], 1e-9) << i;
        EXPECT_NEAR((*points)[i].y(), FaceEmbedder::kTemplate[i][1], 1e-9) << i;
    }
    FaceLandmarks swapped = regionsFor(templatePoints());
    // The names of the eye regions don't fix their order; the points are sorted by x, so swapping
    // the regions gives the same result.
    std::swap(swapped.leftEye, swapped.rightEye);
    const auto sorted = FaceEmbedder::landmarks(swapped);
    ASSERT_TRUE(sorted);
    EXPECT_NEAR((*sorted)[0].x(), FaceEmbedder::kTemplate[0][0], 1e-9) << "the eye with the smaller x comes first";
    FaceLandmarks noLips = regionsFor(templatePoints());
    // A region that is present but holds no points is refused just like the missing nose below.
    noLips.outerLips = QList<QPointF>{};
    EXPECT_FALSE(FaceEmbedder::landmarks(noLips));
    FaceLandmarks noNose = regionsFor(templatePoints());
    noNose.nose.reset();
    EXPECT_FALSE(FaceEmbedder::landmarks(noNose));
}

TEST(FaceEmbedder, OutputIsScaledToUnitLength) {
    TestHost env;
    Scripted s(env);
    s.make();
    const auto embedding = s.embedder->embedding(regionsFor(templatePoints()), patterned(640, 480));
    ASSERT_TRUE(embedding);
    // The scripted output (3, 4) has length 5, so it becomes (0.6, 0.8).
    EXPECT_FLOAT_EQ((*embedding)[0], 0.6f);
    EXPECT_FLOAT_EQ((*embedding)[1], 0.8f);
    EXPECT_TRUE(env.logMessages().isEmpty());
    // A vector of length zero can't be scaled to length 1, so there is no embedding, although the
    // prediction itself worked.
    s.outputs = {{0, 0, 0}};
    s.make();
    EXPECT_FALSE(s.embedder->embedding(regionsFor(templatePoints()), patterned(640, 480)));
    s.outputs = {{}};
    s.make();
    EXPECT_FALSE(s.embedder->embedding(regionsFor(templatePoints()), patterned(640, 480)));
    EXPECT_TRUE(env.logMessages().isEmpty()) << "an empty or all-zero output is no failure line";
}

TEST(FaceEmbedder, FailureLinesAreAtMostOneASecond) {
    TestHost env;
    Scripted s(env);
    s.make();
    FaceLandmarks incomplete = regionsFor(templatePoints());
    incomplete.leftEye.reset();
    FaceLandmarks same = regionsFor(templatePoints());
    // Every region is there, so the five points are found, but they coincide and the crop fails.
    // This gives a second reason to log, different from the incomplete landmarks.
    for (auto* region : {&same.leftEye, &same.rightEye, &same.nose, &same.outerLips})
        *region = QList<QPointF>{{50, 50}};
    const FrameBuffer frame = patterned(640, 480);
    EXPECT_FALSE(s.embedder->embedding(incomplete, frame));
    // Half a second after the first line this failure is kept quiet although its reason is new:
    // the limit is shared by the reasons. At 1.2 s the same failure is logged.
    s.now = 0.5;
    EXPECT_FALSE(s.embedder->embedding(same, frame));
    s.now = 1.2;
    EXPECT_FALSE(s.embedder->embedding(same, frame));
    EXPECT_EQ(env.logMessages(),
              (QStringList{"embedder: no embedding (landmarks incomplete)", "embedder: no embedding (crop failed)"}));
}

TEST(FaceEmbedder, APredictionFailureReloadsForTheProcessorOnceAndRetries) {
    TestHost env;
    Scripted s(env);
    s.failures = {"the graphics processor went away"};
    s.make();
    const auto embedding = s.embedder->embedding(regionsFor(templatePoints()), patterned(640, 480));
    EXPECT_TRUE(embedding) << "the same frame tried again";
    // The first load is for all units, the second for the processor after the failure. The caller
    // sees neither and simply gets its embedding.
    EXPECT_EQ(s.models.loads(), (QList{EmbeddingModel::Units::all, EmbeddingModel::Units::cpuOnly}));
    EXPECT_EQ(env.logMessages(),
              QStringList{"embedder: prediction failed, using CPU only: the graphics processor went away"});
}

TEST(FaceEmbedder, FailuresAfterTheReloadAreReasonsAndNothingIsReloadedAgain) {
    TestHost env;
    Scripted s(env);
    // Each model fails once: the first failure brings the reload, and the second, on the reloaded
    // model, ends that call without an embedding.
    s.failures = {"first"};
    s.reloadFailures = {"second"};
    s.make();
    EXPECT_FALSE(s.embedder->embedding(regionsFor(templatePoints()), patterned(640, 480)));
    // More than a second later, so the limit would let another failure line through; that none
    // follows shows the call worked.
    s.now = 2;
    EXPECT_TRUE(s.embedder->embedding(regionsFor(templatePoints()), patterned(640, 480)));
    EXPECT_EQ(s.models.loads().size(), 2);
    // Both lines are logged at time 0, so the line about the reload doesn't use up the one allowed
    // each second.
    EXPECT_EQ(env.logMessages(), (QStringList{"embedder: prediction failed, using CPU only: first",
                                              "embedder: no embedding (prediction: second)"}));
}

TEST(FaceEmbedder, TheModelLoadsAtTheFirstAskAndOnlyThen) {
    TestHost env;
    Scripted s(env);
    s.make();
    EXPECT_TRUE(s.models.loads().isEmpty()) << "made without loading anything";
    // The first question loads the model, and the second question and the embedding reuse it.
    EXPECT_TRUE(s.embedder->hasModel());
    EXPECT_TRUE(s.embedder->hasModel());
    EXPECT_TRUE(s.embedder->embedding(regionsFor(templatePoints()), patterned(640, 480)));
    EXPECT_EQ(s.models.loads(), QList{EmbeddingModel::Units::all});
}

// Let go, the model is loaded again at the next ask, for the processor alone
// once a failure moved it there; a missing one is not asked for again.
TEST(FaceEmbedder, AReleasedModelLoadsAgainForTheUnitsItLastRanOn) {
    TestHost env;
    Scripted s(env);
    s.failures = {"the graphics processor went away"};
    s.make();
    EXPECT_TRUE(s.embedder->embedding(regionsFor(templatePoints()), patterned(640, 480)));
    s.embedder->releaseModel();
    EXPECT_EQ(s.models.loads().size(), 2) << "nothing loaded by letting go";
    EXPECT_TRUE(s.embedder->embedding(regionsFor(templatePoints()), patterned(640, 480)));
    using Units = EmbeddingModel::Units;
    // The third load goes straight to the processor: letting the model go does not forget that the
    // other units failed.
    EXPECT_EQ(s.models.loads(), (QList{Units::all, Units::cpuOnly, Units::cpuOnly}));

    TestHost other;
    Scripted missing(other);
    missing.models.setModelMissing(QString());
    missing.make();
    EXPECT_FALSE(missing.embedder->hasModel());
    missing.embedder->releaseModel();
    EXPECT_FALSE(missing.embedder->hasModel());
    // One load for two questions with a release between them: a missing model is remembered, and
    // releasing does not clear that.
    EXPECT_EQ(missing.models.loads().size(), 1);
}

TEST(FaceEmbedder, NoModelRefusesEveryFace) {
    const struct {
        const char* what;
        QString reason;
        QStringList lines;
    } cases[] = {
        {"this desktop has none", "", {"embedder: no embedding (no model)"}},
        {"it won't load",
         "the file holds no network",
         {"embedder: model load failed (2): the file holds no network", "embedder: no embedding (no model)"}},
    };
    for (const auto& c : cases) {
        TestHost env;
        Scripted s(env);
        s.models.setModelMissing(c.reason);
        s.make();
        // This question makes the one attempt to load, so a load failure is logged here, ahead of
        // the line for the refused face.
        EXPECT_FALSE(s.embedder->hasModel()) << c.what;
        EXPECT_FALSE(s.embedder->embedding(regionsFor(templatePoints()), patterned(640, 480))) << c.what;
        EXPECT_EQ(env.logMessages(), c.lines) << c.what;
        EXPECT_EQ(s.models.loads().size(), 1) << c.what << ": a missing model stays missing";
    }
}

// This desktop's form, through the face-stack module: loading the model maps
// the module and OpenCV's network module, which this process (the program's
// libraries without the stack) doesn't link.
TEST(FaceEmbedderModels, TheInstalledFormsTinyModelGivesAUnitVector) {
    TestHost env;
    DesktopFaceModels models({modelFile("tiny.onnx"), std::nullopt, QStringLiteral(BRIMVALE_FACE_STACK)});
    FaceEmbedder embedder(models, [] { return 0.0; });
    // Has to come before the maps are read, because the module isn't mapped until the model is
    // first asked for.
    ASSERT_TRUE(embedder.hasModel()) << env.logMessages().join('\n').toStdString();
    // Linux lists here each file mapped into the running process, which shows what was loaded
    // without linking to it.
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_TRUE(mapped.contains("/brimvale_facestack.so"));
    EXPECT_TRUE(mapped.contains("/libopencv_dnn.so"));
    const auto embedding = embedder.embedding(regionsFor(templatePoints()), patterned(640, 480));
    ASSERT_TRUE(embedding) << env.logMessages().join('\n').toStdString();
    ASSERT_EQ(embedding->size(), 8u);
    // The product of the vector with itself is its squared length, so the root should be 1.
    const float norm = std::sqrt(std::inner_product(embedding->begin(), embedding->end(), embedding->begin(), 0.0f));
    EXPECT_NEAR(norm, 1, 1e-5);
    // A vector of equal numbers could also have length 1, so two of the values are required to
    // differ.
    EXPECT_NE((*embedding)[0], (*embedding)[7]);
}
