/*
 * Checks head pose, face detection and quality scoring with computed points and with photographs.
 * The pose test needs no predictor: it turns known angles into image points and expects the same
 * angles back. The other tests turn a picture into a camera-style frame, pass it to detect(), and
 * hand that same frame with a found face to quality(). They share one landmarker, so the predictor
 * is loaded once for the run. A detection that worked may still hold no faces, so failure and face
 * count are checked separately, before the first face is taken.
 */
#include "platform/desktop/facestack/DlibFaceLandmarker.h"
#include "support/PhotoFrames.h"

#include <QFileInfo>
#include <QImage>
#include <QTransform>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Radians in one degree. The landmarker's angles are in radians: multiply on the way in, divide on
// the way out.
constexpr double kDegree = std::numbers::pi / 180;

FrameBuffer frameOf(const QImage& image) {
    // ARGB32 lies in memory as B, G, R, A: the camera's layout.
    const QImage bgra = image.convertToFormat(QImage::Format_ARGB32);
    // The QByteArray constructor copies the pixels, which it must, because `bgra` is destroyed on
    // return.
    return {bgra.width(), bgra.height(), int(bgra.bytesPerLine()),
            QByteArray(reinterpret_cast<const char*>(bgra.constBits()), bgra.sizeInBytes())};
}

// The folder macro has to be a string literal, since it is joined to the slash at compile time. An
// unreadable file gives a null image, so callers check isNull() first.
QImage picture(const char* name) { return QImage(QStringLiteral(BRIMVALE_FACE_DATA "/") + name); }

// The predictor is 100 MB: the tests share one.
DlibFaceLandmarker& landmarker() {
    // Built on the first call, so a test that skips before reaching it does not pay for the load.
    static DlibFaceLandmarker shared;
    return shared;
}

}  // namespace

TEST(DlibFaceLandmarker, PoseFromProjectedPointsHasTheRightSignsAndAMirrorFlipsTheYaw) {
    const QSize frame(640, 480);
    const struct { double yaw, pitch; } cases[] = {{0, 0}, {20, 0}, {-20, 0}, {0, 15}, {0, -15}, {25, -10}, {-12, 18}};
    for (const auto& c : cases) {
        const auto points = DlibFaceLandmarker::project(c.yaw * kDegree, c.pitch * kDegree, frame);
        // Turning to the user's left brings the nose to the image's right.
        if (c.yaw > 0) {
            // Checked on the points themselves, because project() and pose() could share a wrong
            // sign and still agree with each other.
            EXPECT_GT(points[0].x(), (points[2].x() + points[3].x()) / 2);
        }
        const auto angles = DlibFaceLandmarker::pose(points, frame);
        ASSERT_TRUE(angles.has_value()) << c.yaw << " " << c.pitch;
        EXPECT_NEAR(angles->first / kDegree, c.yaw, 3) << c.yaw << " " << c.pitch;
        EXPECT_NEAR(angles->second / kDegree, c.pitch, 3) << c.yaw << " " << c.pitch;

        // In a mirrored frame the image-left and image-right points swap places.
        DlibFaceLandmarker::PosePoints mirrored;
        // Only x is reflected: in the 640 px frame a point at x = 200 moves to 440. Heights stay,
        // so the case (25, -10) must come back as (-25, -10).
        for (size_t i = 0; i < points.size(); ++i) mirrored[i] = QPointF(frame.width() - points[i].x(), points[i].y());
        // Each index stands for a fixed side of the image. Without these swaps the reflected
        // points would sit under the opposite side's index and describe no real head.
        std::swap(mirrored[2], mirrored[3]);
        std::swap(mirrored[4], mirrored[5]);
        const auto flipped = DlibFaceLandmarker::pose(mirrored, frame);
        ASSERT_TRUE(flipped.has_value());
        EXPECT_NEAR(flipped->first / kDegree, -c.yaw, 3);
        EXPECT_NEAR(flipped->second / kDegree, c.pitch, 3);
    }
}

TEST(DlibFaceLandmarker, FindsTheOneFaceWithItsRegionsAndScoresABlurredCopyLow) {
    ASSERT_TRUE(landmarker().isLoaded());
    const QImage messi = picture("messi5.jpg");
    ASSERT_FALSE(messi.isNull());
    const FrameBuffer frame = frameOf(messi.scaled(messi.size() * 4));
    const auto found = landmarker().detect(frame, false);
    ASSERT_FALSE(found.failure.has_value()) << found.failure->toStdString();
    ASSERT_EQ(found.faces.size(), 1u);
    const DetectedFace& face = found.faces.front();
    EXPECT_EQ(face.landmarks.leftEye->size(), 6);
    EXPECT_EQ(face.landmarks.rightEye->size(), 6);
    EXPECT_EQ(face.landmarks.nose->size(), 6);
    EXPECT_EQ(face.landmarks.outerLips->size(), 12);
    EXPECT_LT(face.landmarks.leftEye->front().x(), face.landmarks.rightEye->front().x()) << "left: the image's left";
    EXPECT_TRUE(face.box.contains(face.landmarks.nose->front()));
    ASSERT_TRUE(face.yaw && face.pitch);
    EXPECT_LT(std::abs(*face.yaw), 90 * kDegree) << "a face turned, not one seen from behind";
    // Open eyes: each region's height over its width, both in the face box, well above closed.
    for (const auto& eye : {*face.landmarks.leftEye, *face.landmarks.rightEye}) {
        const auto [left, right] =
            std::minmax_element(eye.begin(), eye.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); });
        const auto [top, bottom] =
            std::minmax_element(eye.begin(), eye.end(), [](QPointF a, QPointF b) { return a.y() < b.y(); });
        // Dividing by the box makes the bar independent of face size. In a 200 by 200 box an eye
        // 30 px wide gives 0.1 * 0.15 = 0.015, so it must be more than 3 px high.
        EXPECT_GT((bottom->y() - top->y()) / face.box.height(), 0.1 * (right->x() - left->x()) / face.box.width());
    }
    const auto sharp = landmarker().quality(frame, face);
    ASSERT_TRUE(sharp.has_value());
    EXPECT_GT(*sharp, 0.4f);
    EXPECT_LE(*sharp, 1.0f);

    // The same face blurred (shrunk and blown up again) and darkened.
    const QImage blurred = messi.scaled(messi.size() / 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .scaled(messi.size() * 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Shrinking to an eighth and enlarging to four times spreads one small pixel over 32. The
    // frame is as large as the sharp one, so size cannot explain a lower score.
    const FrameBuffer soft = frameOf(blurred);
    const auto blurredFace = landmarker().detect(soft, false);
    // The detector may miss the face in so soft a picture, which is accepted; a face it does find
    // must get a score, and a low one.
    if (!blurredFace.faces.empty()) {
        const auto score = landmarker().quality(soft, blurredFace.faces.front());
        ASSERT_TRUE(score.has_value());
        EXPECT_LT(*score, 0.25f);
    }
    // The conversion guarantees 32-bit pixels, which the loop relies on when it reads each row as
    // QRgb.
    QImage dark = messi.scaled(messi.size() * 4).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < dark.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(dark.scanLine(y));
        // Integer division takes a full 255 down to 42.
        for (int x = 0; x < dark.width(); ++x) row[x] = qRgb(qRed(row[x]) / 6, qGreen(row[x]) / 6, qBlue(row[x]) / 6);
    }
    const FrameBuffer dim = frameOf(dark);
    const auto darkFace = landmarker().detect(dim, false);
    if (!darkFace.faces.empty()) {
        // Unlike the blurred copy, a dark face may go without a score; that counts as 0 and
        // passes.
        EXPECT_LT(landmarker().quality(dim, darkFace.faces.front()).value_or(0), 0.25f);
    }
}

TEST(DlibFaceLandmarker, FindsNoFaceInABaboonAndFailsWithoutItsModel) {
    const QImage baboon = picture("baboon.jpg");
    ASSERT_FALSE(baboon.isNull());
    const auto found = landmarker().detect(frameOf(baboon), false);
    // Finding nobody is a normal result, not a failure.
    EXPECT_FALSE(found.failure.has_value());
    EXPECT_TRUE(found.faces.empty());

    // A bad path shows only in isLoaded() and in the failure of each detection; the constructor
    // itself still completes.
    DlibFaceLandmarker missing(QStringLiteral("/nonexistent/predictor.dat"));
    EXPECT_FALSE(missing.isLoaded());
    const auto failed = missing.detect(frameOf(baboon), false);
    ASSERT_TRUE(failed.failure.has_value());
    EXPECT_TRUE(failed.faces.empty());
    EXPECT_TRUE(landmarker().detect(FrameBuffer{}, false).failure.has_value()) << "a frame without pixels";
}

// The quality score against the bars a frame must pass: 0.25 to be scored in
// a scan, 0.28 (straight ahead) and 0.18 (turned) to be kept at set-up. Real
// photographs of three men, each as a camera frame sharp, blurred and dark.
TEST(DlibFaceLandmarker, RealFacesPassTheQualityBarsSharpAndFailThemBlurredOrDark) {
    if (const QString why = PhotoFrames::missing(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    ASSERT_TRUE(landmarker().isLoaded());
    const struct {
        const char* name;
        PhotoFrames::Change change;
        bool passes;
    } cases[] = {
        {"sharp", {}, true},
        {"a little darker and turned", {.turn = 8, .gain = 0.7}, true},
        {"blurred", {.blur = 8}, false},
        {"dark", {.gain = 0.2}, false},
    };
    for (const char* person : {"John_Salley", "John_Savage", "John_Schneider"}) {
        const QString photo = PhotoFrames::photosOf(person).value(0);
        for (const auto& c : cases) {
            const FrameBuffer frame = PhotoFrames::buffer(PhotoFrames::frame(photo, 280, c.change));
            const auto found = landmarker().detect(frame, false);
            ASSERT_FALSE(found.failure.has_value());
            // A frame too poor to find the face in fails the bars all the same.
            if (!c.passes && found.faces.empty()) continue;
            ASSERT_EQ(found.faces.size(), 1u) << person << ", " << c.name;
            // A missing score becomes -1, which breaks a case that should pass and satisfies one
            // that should fail. Between the two bars neither is content: 0.22 is too low for a
            // sharp face and too high for a blurred one.
            const float quality = landmarker().quality(frame, found.faces.front()).value_or(-1);
            if (c.passes)
                EXPECT_GE(quality, 0.28f) << person << ", " << c.name;
            else
                EXPECT_LT(quality, 0.18f) << person << ", " << c.name;
        }
    }
}

// A user at arm's length or further: the face about 80 px wide, too small for
// the half-size search, is found in the frame itself and still scored.
TEST(DlibFaceLandmarker, FindsAFaceEightyPixelsWide) {
    if (const QString why = PhotoFrames::missing(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    ASSERT_TRUE(landmarker().isLoaded());
    const FrameBuffer frame =
        PhotoFrames::buffer(PhotoFrames::frame(PhotoFrames::photosOf("John_Savage").value(0), 100, {.dx = 150}));
    const auto found = landmarker().detect(frame, false);
    ASSERT_EQ(found.faces.size(), 1u);
    const DetectedFace& face = found.faces.front();
    EXPECT_NEAR(face.box.width(), 80, 15);
    // A position left in half-size pixels would be near 235, far outside the accepted 455 to 485.
    EXPECT_NEAR(face.box.center().x(), 470, 15) << "found where it is, in the frame's own pixels";
    EXPECT_NEAR(face.box.center().y(), 220, 15);
    // Both regions are optional, so they are checked before the next line dereferences one.
    ASSERT_TRUE(face.landmarks.leftEye && face.landmarks.outerLips);
    EXPECT_TRUE(face.box.contains(face.landmarks.leftEye->front()));
    // Held to the scan bar of 0.25, not the stricter 0.28 for set-up.
    EXPECT_GE(landmarker().quality(frame, face).value_or(-1), 0.25f);
}
