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

}  // namespace

struct V4l2CameraHost::State {
    // Guards the handler and the running flag, which the capture thread reads.
    mutable std::mutex mutex;
    FrameHandler handler;
    // The open device and the session's input: touched by the caller's queue
    // only while the capture thread is not running.
    cv::VideoCapture capture;
    QString opened;
    QList<QString> inputs;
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

V4l2CameraHost::~V4l2CameraHost() {
    stopRunning();
    m_state->capture.release();
}

CameraHost::Permission V4l2CameraHost::permission() const {
    const auto nodes = devices(Kind::builtIn);
    if (nodes.isEmpty()) return Permission::authorized;
    const int fd = ::open(QFile::encodeName(nodes.first()).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Permission::denied;
    ::close(fd);
    return Permission::authorized;
}

void V4l2CameraHost::askPermission(std::function<void(bool granted)> done) {
    done(permission() == Permission::authorized);
}

QList<QString> V4l2CameraHost::devices(Kind kind) const {
    if (kind != Kind::builtIn) return {};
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
    QList<QString> ids;
    for (const auto& [number, path] : found) ids.append(path);
    return ids;
}

std::optional<CameraHost::Kind> V4l2CameraHost::kindOf(const QString& device) const {
    return device.startsWith(QLatin1String("/dev/video")) ? std::optional(Kind::builtIn) : std::nullopt;
}

QString V4l2CameraHost::name(const QString& device) const {
    const QString name = sysfsText(device, "name");
    return name.isEmpty() ? device : name;
}

QList<CameraFormat> V4l2CameraHost::formats(const QString&) const { return {CameraFormat{"640x480", false}}; }

int V4l2CameraHost::activeFormat(const QString&) const { return 0; }

bool V4l2CameraHost::lockForConfiguration(const QString&, QString*) { return true; }

void V4l2CameraHost::unlockForConfiguration(const QString&) {}

void V4l2CameraHost::setActiveFormat(const QString&, int) {}

bool V4l2CameraHost::centerStageActive(const QString&) const { return false; }

void V4l2CameraHost::setCenterStage(CenterStageControl, bool) {}

QList<QString> V4l2CameraHost::inputs() const { return m_state->inputs; }

bool V4l2CameraHost::openInput(const QString& device) {
    if (m_state->opened == device && m_state->capture.isOpened()) return true;
    stopRunning();
    m_state->capture.release();
    m_state->opened.clear();
    const auto match = QRegularExpression(QStringLiteral("^/dev/video(\\d+)$")).match(device);
    if (!match.hasMatch()) return false;
    if (!m_state->capture.open(match.captured(1).toInt(), cv::CAP_V4L2)) return false;
    m_state->opened = device;
    return true;
}

bool V4l2CameraHost::canAddInput(const QString& device) const {
    return m_state->inputs.isEmpty() && m_state->opened == device && m_state->capture.isOpened();
}

void V4l2CameraHost::addInput(const QString& device) { m_state->inputs = {device}; }

void V4l2CameraHost::removeInputs() {
    stopRunning();
    m_state->inputs.clear();
    m_state->capture.release();
    m_state->opened.clear();
}

bool V4l2CameraHost::canSetPreset(Preset preset) const { return preset == Preset::vga640x480; }

void V4l2CameraHost::setPreset(Preset) {
    m_state->capture.set(cv::CAP_PROP_FRAME_WIDTH, kWidth);
    m_state->capture.set(cv::CAP_PROP_FRAME_HEIGHT, kHeight);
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
