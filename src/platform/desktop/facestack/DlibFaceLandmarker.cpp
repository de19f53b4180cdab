#include "platform/desktop/facestack/DlibFaceLandmarker.h"

#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/opencv/cv_image.h>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#ifndef BRIMVALE_DLIB_PREDICTOR
#define BRIMVALE_DLIB_PREDICTOR "/usr/share/dlib/shape_predictor_68_face_landmarks.dat"
#endif

namespace {

// A generic face (units of about a tenth of a millimetre), x towards the
// face's own left (the image's right when it faces the camera), y up, z
// towards the camera; in the order of PosePoints.
const std::vector<cv::Point3d> kModel{{0.0, 0.0, 0.0},        {0.0, -330.0, -65.0},     {-225.0, 170.0, -135.0},
                                      {225.0, 170.0, -135.0}, {-150.0, -150.0, -125.0}, {150.0, -150.0, -125.0}};
// Indices of those points among the 68.
constexpr int kPoseIndices[6] = {30, 8, 36, 45, 48, 54};

cv::Matx33d cameraMatrix(QSize frame) {
    const double f = frame.width();
    return {f, 0, frame.width() / 2.0, 0, f, frame.height() / 2.0, 0, 0, 1};
}

// The face facing the camera: its y up and z towards the camera are the
// camera's -y and -z.
const cv::Matx33d kFacing{1, 0, 0, 0, -1, 0, 0, 0, -1};

QList<QPointF> region(const dlib::full_object_detection& shape, int first, int last) {
    QList<QPointF> points;
    for (int i = first; i <= last; ++i) points.append(QPointF(shape.part(i).x(), shape.part(i).y()));
    return points;
}

double clamp01(double value) { return std::clamp(value, 0.0, 1.0); }

// The spread of a face's Laplacian over the spread of its grey at which the
// face counts as blurred (0) and as sharp (1), measured on frames made from
// real photographs (BENCHMARKS.md, "The quality score").
constexpr double kSoftDetail = 0.12;
constexpr double kSharpDetail = 0.20;

}  // namespace

struct DlibFaceLandmarker::Impl {
    dlib::frontal_face_detector detector = dlib::get_frontal_face_detector();
    dlib::shape_predictor predictor;
    QString loadError;
    // The detector's confidence of the last frame's faces, by box.
    std::vector<std::pair<QRectF, double>> confidences;
};

QString DlibFaceLandmarker::defaultPredictorPath() { return QStringLiteral(BRIMVALE_DLIB_PREDICTOR); }

DlibFaceLandmarker::DlibFaceLandmarker(const QString& predictorPath) : m_impl(std::make_unique<Impl>()) {
    try {
        dlib::deserialize(predictorPath.toStdString()) >> m_impl->predictor;
    } catch (const std::exception& error) {
        m_impl->loadError = QStringLiteral("no landmark model at %1 (%2)").arg(predictorPath, error.what());
    }
}

DlibFaceLandmarker::~DlibFaceLandmarker() = default;

bool DlibFaceLandmarker::isLoaded() const { return m_impl->loadError.isEmpty(); }

FaceLandmarker::Detection DlibFaceLandmarker::detect(const FrameBuffer& frame, bool) {
    // dlib runs on the processor only: cpuOnly changes nothing here.
    if (!isLoaded()) return {m_impl->loadError, {}};
    if (frame.width <= 0 || frame.height <= 0 || frame.bytesPerRow < frame.width * 4 ||
        frame.bytes.size() < qsizetype(frame.bytesPerRow) * frame.height)
        return {QStringLiteral("the frame has no pixels"), {}};
    try {
        const cv::Mat bgra(frame.height, frame.width, CV_8UC4, const_cast<char*>(frame.bytes.constData()),
                           size_t(frame.bytesPerRow));
        cv::Mat grey;
        cv::cvtColor(bgra, grey, cv::COLOR_BGRA2GRAY);
        cv::Mat half;
        cv::resize(grey, half, cv::Size(frame.width / 2, frame.height / 2), 0, 0, cv::INTER_AREA);
        const dlib::cv_image<unsigned char> small(half);
        const dlib::cv_image<unsigned char> full(grey);
        std::vector<dlib::rect_detection> found;
        m_impl->detector(small, found, 0.0);
        // The half-size search misses faces under about 160 px across (the
        // detector's window is 80 px): a user further from the camera is
        // searched for again at full size.
        const bool atFullSize = found.empty();
        if (atFullSize) m_impl->detector(full, found, 0.0);
        Detection detection;
        m_impl->confidences.clear();
        const QSize size(frame.width, frame.height);
        for (const auto& hit : found) {
            const dlib::rectangle r = hit.rect;
            const dlib::rectangle box =
                atFullSize ? r : dlib::rectangle(r.left() * 2, r.top() * 2, r.right() * 2 + 1, r.bottom() * 2 + 1);
            const dlib::full_object_detection shape = m_impl->predictor(full, box);
            if (shape.num_parts() != 68) continue;
            DetectedFace face;
            face.box = QRectF(box.left(), box.top(), box.width(), box.height());
            face.landmarks.leftEye = region(shape, 36, 41);
            face.landmarks.rightEye = region(shape, 42, 47);
            face.landmarks.nose = region(shape, 30, 35);
            face.landmarks.outerLips = region(shape, 48, 59);
            PosePoints points;
            for (int i = 0; i < 6; ++i)
                points[size_t(i)] = QPointF(shape.part(kPoseIndices[i]).x(), shape.part(kPoseIndices[i]).y());
            if (const auto angles = pose(points, size)) {
                face.yaw = angles->first;
                face.pitch = angles->second;
            }
            m_impl->confidences.emplace_back(face.box, hit.detection_confidence);
            detection.faces.push_back(std::move(face));
        }
        return detection;
    } catch (const std::exception& error) {
        return {QString::fromUtf8(error.what()), {}};
    }
}

std::optional<std::pair<double, double>> DlibFaceLandmarker::pose(const PosePoints& points, QSize frame) {
    try {
        std::vector<cv::Point2d> image;
        for (const QPointF& p : points) image.emplace_back(p.x(), p.y());
        cv::Mat rvec;
        cv::Mat tvec;
        if (!cv::solvePnP(kModel, image, cameraMatrix(frame), cv::noArray(), rvec, tvec, false, cv::SOLVEPNP_ITERATIVE))
            return std::nullopt;
        cv::Matx33d rotation;
        cv::Rodrigues(rvec, rotation);
        // Where the face points, in the facing face's axes: its yaw towards
        // its own left (x) and its pitch up (y).
        const cv::Matx33d turned = kFacing.t() * rotation;
        const cv::Vec3d forward(turned(0, 2), turned(1, 2), turned(2, 2));
        if (forward[2] <= 0) return std::nullopt;  // facing away: not a fit
        const double yaw = std::atan2(forward[0], forward[2]);
        const double pitch = std::atan2(forward[1], std::hypot(forward[0], forward[2]));
        return std::pair{yaw, pitch};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

DlibFaceLandmarker::PosePoints DlibFaceLandmarker::project(double yaw, double pitch, QSize frame) {
    const double cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
    // Pitch first (chin up turns the face's forward towards its up), then yaw.
    const cv::Matx33d yawing{cy, 0, sy, 0, 1, 0, -sy, 0, cy};
    const cv::Matx33d pitching{1, 0, 0, 0, cp, sp, 0, -sp, cp};
    const cv::Matx33d rotation = kFacing * yawing * pitching;
    cv::Mat rvec;
    cv::Rodrigues(cv::Mat(rotation), rvec);
    const cv::Vec3d tvec(0, 0, 3000);
    std::vector<cv::Point2d> image;
    cv::projectPoints(kModel, rvec, tvec, cameraMatrix(frame), cv::noArray(), image);
    PosePoints points;
    for (size_t i = 0; i < points.size(); ++i) points[i] = QPointF(image[i].x, image[i].y);
    return points;
}

std::optional<float> DlibFaceLandmarker::quality(const FrameBuffer& frame, const DetectedFace& face) {
    if (frame.width <= 0 || frame.height <= 0 || frame.bytes.size() < qsizetype(frame.bytesPerRow) * frame.height)
        return std::nullopt;
    std::optional<double> confidence;
    for (const auto& [box, value] : m_impl->confidences)
        if (box == face.box) confidence = value;
    if (!confidence) return std::nullopt;
    try {
        const cv::Mat bgra(frame.height, frame.width, CV_8UC4, const_cast<char*>(frame.bytes.constData()),
                           size_t(frame.bytesPerRow));
        const cv::Rect box =
            cv::Rect(int(face.box.x()), int(face.box.y()), int(face.box.width()), int(face.box.height())) &
            cv::Rect(0, 0, frame.width, frame.height);
        if (box.width < 2 || box.height < 2) return std::nullopt;
        cv::Mat grey;
        cv::cvtColor(bgra(box), grey, cv::COLOR_BGRA2GRAY);
        // Measured at one size, so a big face is not sharper for being big.
        cv::Mat scaled;
        cv::resize(grey, scaled, cv::Size(96, 96), 0, 0, cv::INTER_AREA);
        cv::Scalar mean;
        cv::Scalar contrast;
        cv::meanStdDev(scaled, mean, contrast);
        cv::Mat laplacian;
        cv::Laplacian(scaled, laplacian, CV_64F);
        cv::Scalar laplacianMean;
        cv::Scalar detail;
        cv::meanStdDev(laplacian, laplacianMean, detail);
        // Fine detail against the face's own contrast: a smooth or pale face
        // is not taken for a blurred one, nor a dimmer copy of a sharp face
        // for a blurrier one.
        const double sharpness =
            contrast[0] > 0 ? clamp01((detail[0] / contrast[0] - kSoftDetail) / (kSharpDetail - kSoftDetail)) : 0.0;
        // Lit well enough to show its features: not dark, not burnt out, and
        // with some contrast.
        const double exposure =
            clamp01((mean[0] - 35.0) / 40.0) * clamp01((250.0 - mean[0]) / 40.0) * clamp01((contrast[0] - 8.0) / 10.0);
        const double size = clamp01(face.box.width() / (0.18 * frame.width));
        const double sure = clamp01((*confidence + 0.6) / 1.6);
        return float(std::sqrt(sure) * std::sqrt(size) * sharpness * exposure);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
