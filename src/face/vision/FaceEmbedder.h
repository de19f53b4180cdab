#pragma once

#include "platform/EmbeddingModel.h"
#include "platform/FaceLandmarker.h"

#include <QPointF>
#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class FaceModels;

// Turns a face in a camera frame into its identity vector: five points (the
// eye centres, the nose, the mouth corners) fitted by a similarity transform
// onto the 112×112 template, the frame sampled through it into the model's
// input, and the model's output scaled to unit length. The model is loaded
// at the first ask, not before. Runs on the camera queue, one frame at a
// time; only hasModel() may be asked from elsewhere.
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

    // The template's five points, in the order of Points.
    static constexpr std::array<std::array<double, 2>, 5> kTemplate{
        {{38.2946, 51.6963}, {73.5318, 51.5014}, {56.0252, 71.7366}, {41.5493, 92.3655}, {70.7299, 92.2041}}};

    // `models` gives the model (for all units first); `monotonic` tells the
    // seconds that space the failure lines. Both must outlive the embedder.
    FaceEmbedder(FaceModels& models, std::function<double()> monotonic);

    // Whether the model is there, loading it at the first ask; safe from any
    // thread. A model that is missing or won't load stays missing.
    bool hasModel();
    // Lets a loaded model go (its memory with it); the next ask loads it
    // again, for the units it last ran on. Safe from any thread.
    void releaseModel();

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
    // The model, loaded at the first call.
    std::shared_ptr<EmbeddingModel> model();

    FaceModels& m_models;
    std::function<double()> m_monotonic;
    // Loaded or replaced on the camera queue or the main thread, whichever asks first.
    std::mutex m_modelMutex;
    bool m_loadTried = false;
    std::shared_ptr<EmbeddingModel> m_model;
    // Set on the camera queue, read where the model is loaded again.
    std::atomic<bool> m_cpuOnly = false;
    std::optional<double> m_lastFailureLog;
};
