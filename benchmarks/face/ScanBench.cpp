#include "face/FaceStore.h"
#include "face/ScanController.h"
#include "face/UnlockPassword.h"
#include "face/Unlocker.h"
#include "face/vision/FaceAnalyzer.h"
#include "face/vision/FaceEmbedder.h"
#include "platform/Threads.h"
#include "platform/desktop/DesktopFaceModels.h"
#include "platform/desktop/facestack/DlibFaceLandmarker.h"
#include "platform/machine/SystemLog.h"
#include "support/PhotoFrames.h"
#include "support/TestHost.h"
#include "support/TestModel.h"

#include <QImage>

#include <benchmark/benchmark.h>

// The controller's main-thread step for one analysed frame, as the camera's hop runs it.
class ScanControllerProbe {
public:
    static void scan(ScanController& c, Enrollment face) {
        c.m_mode = ScanController::Mode::scanning;
        c.m_enrollment = std::move(face);
        c.m_scanStartedAt = 0;
    }
    static void frame(ScanController& c, const FrameAnalysis& analysis) { c.frameArrived(analysis, std::nullopt); }
};

namespace {

// One 640×480 camera frame around the face of the tests' photograph (scaled
// up four times, as the detector needs it), or an empty frame when dlib finds
// no single face there.
FrameBuffer messiFrame(DlibFaceLandmarker& landmarker) {
    const QImage messi(QStringLiteral(BRIMVALE_FACE_DATA "/messi5.jpg"));
    if (messi.isNull()) return {};
    const QImage big = messi.scaled(messi.size() * 4).convertToFormat(QImage::Format_ARGB32);
    const auto asFrame = [](const QImage& image) {
        return FrameBuffer{image.width(), image.height(), int(image.bytesPerLine()),
                           QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes())};
    };
    const auto found = landmarker.detect(asFrame(big), false);
    if (found.faces.size() != 1) return {};
    const QPointF centre = found.faces.front().box.center();
    const QRect crop(int(centre.x()) - 320, int(centre.y()) - 240, 640, 480);
    const QRect inside =
        crop.translated(std::clamp(-crop.left(), 0, big.width()) - std::max(0, crop.right() - big.width() + 1),
                        std::clamp(-crop.top(), 0, big.height()) - std::max(0, crop.bottom() - big.height() + 1));
    const FrameBuffer frame = asFrame(big.copy(inside));
    return landmarker.detect(frame, false).faces.size() == 1 ? frame : FrameBuffer{};
}

DlibFaceLandmarker& landmarker() {
    static DlibFaceLandmarker shared;
    return shared;
}

// This desktop's models with the tests' tiny face model or the shipped one,
// and the one landmarker loaded above.
struct Models final : FaceModels {
    explicit Models(const QString& model) : desktop({model, std::nullopt, QStringLiteral(BRIMVALE_FACE_STACK)}) {}
    DesktopFaceModels desktop;
    std::shared_ptr<FaceLandmarker> makeLandmarker() override {
        return std::shared_ptr<FaceLandmarker>(std::shared_ptr<void>(), &landmarker());
    }
    std::shared_ptr<EmbeddingModel> loadEmbeddingModel(EmbeddingModel::Units units, QString* error) override {
        return desktop.loadEmbeddingModel(units, error);
    }
};

// The whole camera-queue analysis of one frame with one face: detection, the
// 68 landmarks, pose, openness and, with identity, quality, alignment and the
// embedding: state.range(0) 0 without identity, 1 with the tests' tiny model,
// 2 with the shipped model (when the build made one).
void analyseOneFrame(benchmark::State& state) {
    if (!landmarker().isLoaded()) return state.SkipWithError("no dlib predictor");
    const FrameBuffer frame = messiFrame(landmarker());
    if (frame.bytes.isEmpty()) return state.SkipWithError("dlib finds no single face in the photograph");
    const bool shipped = state.range(0) == 2;
    Models models(shipped ? QStringLiteral(BRIMVALE_SHIPPED_FACE_MODEL)
                          : QStringLiteral(BRIMVALE_FACE_MODELS "/tiny.onnx"));
    FaceEmbedder embedder(models, [] { return 0.0; });
    if (!embedder.hasModel()) return state.SkipWithError(shipped ? "no shipped face model was built" : "no tiny model");
    FaceAnalyzer analyzer(
        models, [&embedder](const FaceLandmarks& face, const FrameBuffer& f) { return embedder.embedding(face, f); });
    const bool identity = state.range(0) != 0;
    for (auto _ : state) {
        auto analysis = analyzer.analyze(frame, identity);
        benchmark::DoNotOptimize(analysis);
        if (analysis.faceCount != 1) return state.SkipWithError("the face was lost");
        if (identity && !analysis.embedding) return state.SkipWithError("no embedding");
    }
}
BENCHMARK(analyseOneFrame)->Arg(1)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// Frames the half-size search finds no face in, so the frame itself is
// searched too: state.range(0) 0, an empty frame (a room without the user),
// detection alone; 1, a real photograph's face about 80 px wide (a user far
// from the camera), detection alone; 2, that frame's whole analysis with the
// shipped model.
void analyseFarFace(benchmark::State& state) {
    if (!landmarker().isLoaded()) return state.SkipWithError("no dlib predictor");
    if (const QString why = PhotoFrames::missing(); !why.isEmpty()) return state.SkipWithError(qPrintable(why));
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(QColor(90, 90, 90));
    if (state.range(0) != 0) picture = PhotoFrames::frame(PhotoFrames::photosOf("John_Savage").value(0), 100);
    const FrameBuffer frame = PhotoFrames::buffer(picture);
    const size_t faces = state.range(0) == 0 ? 0 : 1;
    if (landmarker().detect(frame, false).faces.size() != faces) return state.SkipWithError("unexpected faces");
    if (state.range(0) < 2) {
        for (auto _ : state) benchmark::DoNotOptimize(landmarker().detect(frame, false));
        return;
    }
    Models models(QStringLiteral(BRIMVALE_SHIPPED_FACE_MODEL));
    FaceEmbedder embedder(models, [] { return 0.0; });
    if (!embedder.hasModel()) return state.SkipWithError("no shipped face model was built");
    FaceAnalyzer analyzer(
        models, [&embedder](const FaceLandmarks& face, const FrameBuffer& f) { return embedder.embedding(face, f); });
    for (auto _ : state) {
        auto analysis = analyzer.analyze(frame, true);
        benchmark::DoNotOptimize(analysis);
        if (!analysis.embedding) return state.SkipWithError("no embedding");
    }
}
BENCHMARK(analyseFarFace)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Keeps the system log's lines away from the terminal; formatting them is measured.
class QuietSystemLog final : public SystemLog {
public:
    void write(const QString& text) override { benchmark::DoNotOptimize(text.size()); }
};

// The main thread's share of one scored frame of a scan: the blink detector,
// the judge's vote and runs, and the two log lines (the log file's written).
void scanFrameOnMainThread(benchmark::State& state) {
    TestHost env;
    TestModel model(env);
    QuietSystemLog systemLog;
    FaceStore store({env.host().keychain(), env.host().localDirectory(), env.host().notificationCenter(), env.clock()});
    UnlockPassword password({env.clock(), env.host().keychain(), env.host().localDirectory(), env.defaults()});
    Unlocker unlocker({env.host().screenLock(), env.host().accessibility(), env.host().keyEvents(), password,
                       [&env](double s) { env.host().threads().stall(s); }});
    ScanController controller(model, {env.clock(),
                                      env.defaults(),
                                      env.host().screenLock(),
                                      env.host().screens(),
                                      env.host().form<SimCameraHost>(),
                                      systemLog,
                                      store,
                                      password,
                                      unlocker,
                                      env.host().biometrics(),
                                      env.host().localDirectory(),
                                      nullptr,
                                      [] { return true; },
                                      {}});
    const Embedding enrolled(128, 1.0f / std::sqrt(128.0f));
    ScanControllerProbe::scan(controller, Enrollment{{enrolled}});
    FrameAnalysis analysis;
    analysis.faceCount = 1;
    analysis.quality = 0.6f;
    analysis.eyeOpenness = 0.3;
    // Below the threshold, so the scan never ends.
    std::vector<float> embedding(128, 0.0f);
    embedding[0] = 0.5f;
    analysis.embedding = embedding;
    for (auto _ : state) ScanControllerProbe::frame(controller, analysis);
    if (controller.mode() != ScanController::Mode::scanning) state.SkipWithError("the scan ended");
}
BENCHMARK(scanFrameOnMainThread)->Unit(benchmark::kMicrosecond);

}  // namespace
