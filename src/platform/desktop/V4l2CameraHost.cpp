#include "platform/desktop/V4l2CameraHost.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A node's sysfs text (its name, its index), bounded: these files are a line long.
QString sysfsText(const QString& node, const char* field) {
    QFile file(QStringLiteral("/sys/class/video4linux/%1/%2").arg(QFileInfo(node).fileName(), field));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.read(256)).trimmed();
}

// The capture nodes, in the order of their numbers.
QList<QString> captureNodes() {
    static const QRegularExpression node(QStringLiteral("^video(\\d+)$"));
    QList<std::pair<int, QString>> found;
    const auto names = QDir(QStringLiteral("/sys/class/video4linux")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const auto& name : names) {
        const auto match = node.match(name);
        // A device's further nodes carry its metadata, not pictures.
        const QString index = sysfsText(name, "index");
        if (!match.hasMatch() || (!index.isEmpty() && index != QLatin1String("0"))) continue;
        found.append({match.captured(1).toInt(), "/dev/" + name});
    }
    std::sort(found.begin(), found.end());
    QList<QString> paths;
    for (const auto& [number, path] : found) paths.append(path);
    return paths;
}

}  // namespace

struct V4l2CameraHost::State {
    // Guards the handler and the running flag, which the capture thread reads.
    mutable std::mutex mutex;
    FrameHandler handler;
    // The open camera and its node: touched by the caller's queue only while
    // the capture thread is not running.
    cv::VideoCapture capture;
    QString opened;
    std::atomic<bool> running{false};
    std::thread reader;

    void read() {
        cv::Mat bgr;
        cv::Mat bgra;
        while (running.load()) {
            if (!capture.read(bgr) || bgr.empty()) {
                // A camera that stops answering is tried again, gently.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                continue;
            }
            if (bgr.cols != kWidth || bgr.rows != kHeight) cv::resize(bgr, bgr, cv::Size(kWidth, kHeight));
            cv::cvtColor(bgr, bgra, bgr.channels() == 1 ? cv::COLOR_GRAY2BGRA : cv::COLOR_BGR2BGRA);
            FrameBuffer frame;
            frame.width = bgra.cols;
            frame.height = bgra.rows;
            frame.bytesPerRow = bgra.cols * 4;
            frame.bytes = QByteArray(reinterpret_cast<const char*>(bgra.data), qsizetype(bgra.total() * 4));
            FrameHandler deliver;
            {
                std::lock_guard lock(mutex);
                deliver = handler;
            }
            if (deliver) deliver(frame);
        }
    }
};

V4l2CameraHost::V4l2CameraHost() : m_state(std::make_unique<State>()) {}

V4l2CameraHost::~V4l2CameraHost() { close(); }

CameraHost::Permission V4l2CameraHost::permission() const {
    const auto found = captureNodes();
    if (found.isEmpty()) return Permission::authorized;
    const int fd = ::open(QFile::encodeName(found.first()).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Permission::denied;
    ::close(fd);
    return Permission::authorized;
}

void V4l2CameraHost::askPermission(std::function<void(bool granted)> done) {
    done(permission() == Permission::authorized);
}

// Every capture device here counts as built in: a laptop's own camera and a
// plugged-in one look alike to V4L2.
bool V4l2CameraHost::has(Kind kind) const { return kind == Kind::builtIn && !captureNodes().isEmpty(); }

std::optional<QString> V4l2CameraHost::open(Kind kind) {
    // Only built-in cameras here: asking for another kind closes the open one.
    if (kind != Kind::builtIn) {
        close();
        return std::nullopt;
    }
    if (m_state->opened.isEmpty() || !m_state->capture.isOpened()) {
        close();
        const auto found = captureNodes();
        if (found.isEmpty()) return std::nullopt;
        const auto match = QRegularExpression(QStringLiteral("^/dev/video(\\d+)$")).match(found.first());
        if (!match.hasMatch() || !m_state->capture.open(match.captured(1).toInt(), cv::CAP_V4L2)) return std::nullopt;
        m_state->capture.set(cv::CAP_PROP_FRAME_WIDTH, kWidth);
        m_state->capture.set(cv::CAP_PROP_FRAME_HEIGHT, kHeight);
        m_state->opened = found.first();
    }
    const QString name = sysfsText(m_state->opened, "name");
    return name.isEmpty() ? m_state->opened : name;
}

void V4l2CameraHost::close() {
    stopRunning();
    m_state->capture.release();
    m_state->opened.clear();
}

bool V4l2CameraHost::isRunning() const { return m_state->running.load(); }

void V4l2CameraHost::startRunning() {
    if (m_state->running.load() || !m_state->capture.isOpened()) return;
    m_state->running = true;
    m_state->reader = std::thread([state = m_state.get()] { state->read(); });
}

void V4l2CameraHost::stopRunning() {
    m_state->running = false;
    if (m_state->reader.joinable()) m_state->reader.join();
}

void V4l2CameraHost::setFrameHandler(FrameHandler handler) {
    std::lock_guard lock(m_state->mutex);
    m_state->handler = std::move(handler);
}
