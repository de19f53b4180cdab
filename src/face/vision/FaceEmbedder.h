#pragma once

#include "face/EmbeddingModel.h"
#include "platform/CameraHost.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// A face's landmark regions in one frame, in the frame's pixels with the
// origin at the top left (as the frame's rows run); a region the detector did
// not find is absent.
struct FaceLandmarks {
    std::optional<QList<QPointF>> leftEye;
    std::optional<QList<QPointF>> rightEye;
    std::optional<QList<QPointF>> nose;
    std::optional<QList<QPointF>> outerLips;
};

// Turns a face in a camera frame into its identity vector: five points (the
// eye centres, the nose, the mouth corners) fitted by a similarity transform
// onto the 112×112 template, the frame sampled through it into the model's
// input, and the model's output scaled to unit length. Runs on the camera
// queue, one frame at a time; only hasModel() may be asked from elsewhere.
class FaceEmbedder {
public:
    using Points = std::array<QPointF, 5>;

    // The similarity transform from frame to crop: x' = a·x − b·y + tx, y' = b·x + a·y + ty.
    struct Fit {
        double a = 0;
        double b = 0;
        double tx = 0;
        double ty = 0;
    };

    struct Options {
        QString modelPath;                  // the model file; empty: no model
        bool checkFile = true;              // refuse a missing file, or one others than its owner may change
        EmbeddingModel::Loader loader;      // default: EmbeddingModel::loadOnnx
        std::function<double()> monotonic;  // seconds, for the failure lines' spacing; default: steady clock
    };

    // The template's five points, in the order of Points.
    static constexpr std::array<std::array<double, 2>, 5> kTemplate{
        {{38.2946, 51.6963}, {73.5318, 51.5014}, {56.0252, 71.7366}, {41.5493, 92.3655}, {70.7299, 92.2041}}};

    // Loads the model at once (all units).
    explicit FaceEmbedder(Options options);

    // The process-wide one, made on first use from the options handed to
    // configureShared() (before that use), else from the installed model.
    static FaceEmbedder& shared();
    static void configureShared(Options options);
    // The installed model file: "SFace.onnx" in the program's resource folder.
    static QString installedModelPath();

    // Whether a model is loaded; safe from any thread.
    bool hasModel() const;

    // The unit-length embedding of the face in the frame, or none (with at
    // most one "embedder: no embedding (…)" line a second).
    std::optional<std::vector<float>> embedding(const FaceLandmarks& face, const FrameBuffer& frame);

    // The five points in the template's order, or none when a region is missing.
    static std::optional<Points> landmarks(const FaceLandmarks& face);
    // The least-squares similarity fit of `points` onto the template; none when degenerate.
    static std::optional<Fit> fit(const Points& points);
    // The frame sampled into the model's input (3 planes of 112×112 floats),
    // or none for degenerate points or a frame without pixels.
    static std::optional<std::vector<float>> alignedCrop(const FrameBuffer& frame, const Points& points);

private:
    std::shared_ptr<EmbeddingModel> load(EmbeddingModel::Units units);
    std::optional<std::vector<float>> fail(const QString& reason);
    std::shared_ptr<EmbeddingModel> model() const;

    Options m_options;
    // Replaced on the camera queue, asked for on the main thread.
    mutable std::mutex m_modelMutex;
    std::shared_ptr<EmbeddingModel> m_model;
    // On the camera queue only.
    bool m_cpuOnly = false;
    std::optional<double> m_lastFailureLog;
};
