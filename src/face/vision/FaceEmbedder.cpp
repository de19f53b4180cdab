/*
 * Takes a face from landmarks to a unit-length vector: landmarks() picks five points, fit() finds
 * the transform onto the template, alignedCrop() samples the frame backwards through it, and the
 * model's output is normalised. A stage that yields nothing ends the attempt with no embedding.
 * The model, the tried flag and their mutex are shared with callers on other threads, while the
 * first failed prediction switches the embedder to the CPU and repeats the face once.
 */
#include "face/vision/FaceEmbedder.h"

#include "base/ScanLog.h"
#include "platform/FaceModels.h"

#include <cmath>

namespace {

// The plain mean of the points, so a region with more points on one side is pulled that way. An
// empty region has no centre, which also avoids dividing by zero.
std::optional<QPointF> centroid(const QList<QPointF>& points) {
    if (points.isEmpty()) return std::nullopt;
    double x = 0;
    double y = 0;
    for (const auto& p : points) {
        x += p.x();
        y += p.y();
    }
    return QPointF(x / double(points.size()), y / double(points.size()));
}

}  // namespace

FaceEmbedder::FaceEmbedder(FaceModels& models, std::function<double()> monotonic)
    : m_models(models), m_monotonic(std::move(monotonic)) {}

// The first call can take as long as loading the model, and a call made during another thread's
// load waits for the mutex.
bool FaceEmbedder::hasModel() { return model() != nullptr; }

// Returns a shared pointer, so a prediction under way keeps its model alive even if releaseModel()
// drops the member meanwhile. The flag records the attempt, not its success: after a failed load,
// later calls get null at once rather than trying again on every frame.
std::shared_ptr<EmbeddingModel> FaceEmbedder::model() {
    std::lock_guard lock(m_modelMutex);
    if (!m_loadTried) {
        m_loadTried = true;
        m_model = load(m_cpuOnly ? EmbeddingModel::Units::cpuOnly : EmbeddingModel::Units::all);
    }
    return m_model;
}

void FaceEmbedder::releaseModel() {
    std::lock_guard lock(m_modelMutex);
    // A missing model stays missing; only one that loaded is loaded again.
    if (!m_model) return;
    // Both members change under one lock. Were the flag left set, model() would go on returning
    // null and never load again.
    m_model.reset();
    m_loadTried = false;
}

std::shared_ptr<EmbeddingModel> FaceEmbedder::load(EmbeddingModel::Units units) {
    QString error;
    std::shared_ptr<EmbeddingModel> loaded = m_models.loadEmbeddingModel(units, &error);
    // A desktop without a model says nothing; one whose model won't load says why.
    if (!loaded && !error.isEmpty())
        ScanLog::write(QStringLiteral("embedder: model load failed (%1): %2").arg(int(units)).arg(error));
    return loaded;
}

// The pause is measured from the last line written, not from the last failure: after a line at
// 10.0 s, a failure at 10.9 is silent and one at 11.1 is logged. Returning nullopt lets callers
// log and leave in one statement.
std::optional<std::vector<float>> FaceEmbedder::fail(const QString& reason) {
    const double now = m_monotonic();
    if (!m_lastFailureLog || now - *m_lastFailureLog > 1.0) {
        m_lastFailureLog = now;
        ScanLog::write("embedder: no embedding (" + reason + ")");
    }
    return std::nullopt;
}

std::optional<std::vector<float>> FaceEmbedder::embedding(const FaceLandmarks& face, const FrameBuffer& frame) {
    const auto current = model();
    if (!current) return fail(QStringLiteral("no model"));
    const auto points = landmarks(face);
    if (!points) return fail(QStringLiteral("landmarks incomplete"));
    const auto input = alignedCrop(frame, *points);
    if (!input) return fail(QStringLiteral("crop failed"));
    const auto answer = current->predict(*input);
    using Status = EmbeddingModel::Prediction::Status;
    if (answer.status == Status::failed) {
        if (m_cpuOnly) return fail("prediction: " + answer.error);
        ScanLog::write("embedder: prediction failed, using CPU only: " + answer.error);
        // Set before the reload, so that a load started by another thread's model() from here on
        // also picks the CPU.
        m_cpuOnly = true;
        {
            std::lock_guard lock(m_modelMutex);
            m_model = load(EmbeddingModel::Units::cpuOnly);
        }
        // cpuOnly is set now, so this runs at most once more.
        return embedding(face, frame);
    }
    if (answer.status == Status::noOutput) return fail(QStringLiteral("no output"));
    std::vector<float> values = answer.values;
    // An empty or all-zero output has no direction to scale, so it gives no embedding, without a
    // log line.
    if (values.empty()) return std::nullopt;
    float sum = 0;
    for (const float v : values) sum += v * v;
    // Written as a negated comparison so that a NaN sum is turned away as well. An output of (3,
    // 4) has the sum 25 and the norm 5, and becomes (0.6, 0.8).
    if (!(sum > 0)) return std::nullopt;
    const float norm = std::sqrt(sum);
    for (float& v : values) v /= norm;
    return values;
}

std::optional<FaceEmbedder::Points> FaceEmbedder::landmarks(const FaceLandmarks& face) {
    if (!face.leftEye || !face.rightEye || !face.nose || !face.outerLips) return std::nullopt;
    const auto left = centroid(*face.leftEye);
    const auto right = centroid(*face.rightEye);
    const auto nose = centroid(*face.nose);
    if (!left || !right || !nose || face.outerLips->isEmpty()) return std::nullopt;
    // Template point 0 takes the eye with the smaller x, whichever region it came from.
    QPointF eyes[2] = {*left, *right};
    if (eyes[1].x() < eyes[0].x()) std::swap(eyes[0], eyes[1]);
    // The mouth corners are the lip points with the smallest and largest x. Both start at the
    // first point, so a single-point outline gives the same corner twice.
    QPointF smaller = face.outerLips->first();
    QPointF larger = face.outerLips->first();
    for (const auto& p : *face.outerLips) {
        if (p.x() < smaller.x()) smaller = p;
        if (p.x() > larger.x()) larger = p;
    }
    return Points{eyes[0], eyes[1], *nose, smaller, larger};
}

// Closed-form least squares: both point sets are centred on their means, then a is the summed dot
// products and b the summed cross products, each over the source's squared spread B. For points at
// exactly twice the template's coordinates, a = 0.5, b = 0 and both shifts are 0.
std::optional<FaceEmbedder::Fit> FaceEmbedder::fit(const Points& points) {
    const double n = double(points.size());
    double mx = 0, my = 0, tmx = 0, tmy = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        mx += points[i].x();
        my += points[i].y();
        tmx += kTemplate[i][0];
        tmy += kTemplate[i][1];
    }
    mx /= n;
    my /= n;
    tmx /= n;
    tmy /= n;
    double B = 0, A = 0, C = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double sx = points[i].x() - mx;
        const double sy = points[i].y() - my;
        const double dx = kTemplate[i][0] - tmx;
        const double dy = kTemplate[i][1] - tmy;
        B += sx * sx + sy * sy;
        A += sx * dx + sy * dy;
        C += sx * dy - sy * dx;
    }
    // B is zero when the five points coincide, and the negated test also stops NaN coordinates.
    if (!(B > 0)) return std::nullopt;
    Fit f;
    f.a = A / B;
    f.b = C / B;
    // A transform with no scale can't be inverted; alignedCrop() divides by this same sum.
    if (!(f.a * f.a + f.b * f.b > 0)) return std::nullopt;
    // The shift makes the mean of the points land exactly on the mean of the template.
    f.tx = tmx - (f.a * mx - f.b * my);
    f.ty = tmy - (f.b * mx + f.a * my);
    return f;
}

std::optional<std::vector<float>> FaceEmbedder::alignedCrop(const FrameBuffer& frame, const Points& points) {
    const auto f = fit(points);
    if (!f) return std::nullopt;
    const double D = f->a * f->a + f->b * f->b;
    const int W = frame.width;
    const int H = frame.height;
    const int R = frame.bytesPerRow;
    // Pixels are four bytes and rows may be padded, so the buffer is measured by its stride. The
    // product is taken in qsizetype to keep large frames from overflowing an int. The pointer
    // reads below rely on this check.
    if (W <= 0 || H <= 0 || R < 4 * W || frame.bytes.size() < qsizetype(R) * H) return std::nullopt;
    const auto* bytes = reinterpret_cast<const uchar*>(frame.bytes.constData());
    constexpr int side = EmbeddingModel::kSide;
    constexpr int plane = side * side;
    std::vector<float> out(std::size_t(EmbeddingModel::kInputSize), 0.0f);
    for (int k = 0; k < side; ++k) {
        for (int l = 0; l < side; ++l) {
            const double u = l - f->tx;
            const double v = k - f->ty;
            // Runs the fit backwards, from crop pixel to frame position, so that every output
            // pixel gets looked up and no holes appear. D is the squared scale: with a = 0.5 and b
            // = 0, D is 0.25 and u = 10 leads to sx = 5 / 0.25 = 20.
            const double sx = (f->a * u + f->b * v) / D;
            const double sy = (f->a * v - f->b * u) / D;
            if (!std::isfinite(sx) || !std::isfinite(sy)) continue;
            const double fx0 = std::floor(sx);
            const double fy0 = std::floor(sy);
            // Zero outside the frame, and where a right or lower neighbour is missing.
            if (fx0 < 0 || fy0 < 0 || fx0 + 1 >= W || fy0 + 1 >= H) continue;
            // Converting to int is defined because the range was tested on the doubles first; in a
            // frame 1920 wide, x0 is at most 1918.
            const int x0 = int(fx0);
            const int y0 = int(fy0);
            const float fx = float(sx - fx0);
            const float fy = float(sy - fy0);
            const uchar* top = bytes + qsizetype(y0) * R + 4 * x0;
            const uchar* bottom = top + R;
            const int at = k * side + l;
            for (int c = 0; c < 3; ++c) {
                // Blends the two neighbours along the row, then the two rows below: with fx =
                // 0.25, bytes 100 and 200 give 125. Values stay on the byte scale of 0 to 255.
                const float t = float(top[c]) * (1 - fx) + float(top[4 + c]) * fx;
                const float b = float(bottom[c]) * (1 - fx) + float(bottom[4 + c]) * fx;
                // Red (byte 2) to plane 0, green to plane 1, blue (byte 0) to plane 2.
                out[std::size_t((2 - c) * plane + at)] = b * fy + t * (1 - fy);
            }
        }
    }
    return out;
}
