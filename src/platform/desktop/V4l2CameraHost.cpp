#include "platform/desktop/V4l2CameraHost.h"

#include "platform/desktop/FaceStack.h"
#include "platform/desktop/ProgramModule.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <mutex>

namespace {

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
    // Guards the handler, which the capture thread reads.
    std::mutex mutex;
    FrameHandler handler;
    // The open camera and its node: touched by the caller's queue only.
    std::unique_ptr<FrameCapture> capture;
    QString opened;
};

V4l2CameraHost::V4l2CameraHost(std::optional<QString> modulePath)
    : m_module(ProgramModule::faceStack(std::move(modulePath))), m_state(std::make_shared<State>()) {}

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
    if (!m_state->capture) {
        close();
        const auto found = captureNodes();
        if (found.isEmpty()) return std::nullopt;
        const auto match = QRegularExpression(QStringLiteral("^/dev/video(\\d+)$")).match(found.first());
        FaceStack* stack = match.hasMatch() ? m_module->table<FaceStack>(nullptr) : nullptr;
        if (!stack) return std::nullopt;
        auto capture = stack->openCapture(match.captured(1).toInt());
        if (!capture) return std::nullopt;
        // Frames go to whichever handler is set when they arrive.
        capture->setFrameHandler([weak = std::weak_ptr(m_state)](const std::optional<FrameBuffer>& frame) {
            const auto state = weak.lock();
            if (!state) return;
            FrameHandler deliver;
            {
                std::lock_guard lock(state->mutex);
                deliver = state->handler;
            }
            if (deliver) deliver(frame);
        });
        m_state->capture = std::move(capture);
        m_state->opened = found.first();
    }
    const QString name = sysfsText(m_state->opened, "name");
    return name.isEmpty() ? m_state->opened : name;
}

void V4l2CameraHost::close() {
    stopRunning();
    m_state->capture.reset();
    m_state->opened.clear();
}

bool V4l2CameraHost::isRunning() const { return m_state->capture && m_state->capture->isRunning(); }

void V4l2CameraHost::startRunning() {
    if (m_state->capture) m_state->capture->startRunning();
}

void V4l2CameraHost::stopRunning() {
    if (m_state->capture) m_state->capture->stopRunning();
}

void V4l2CameraHost::setFrameHandler(FrameHandler handler) {
    std::lock_guard lock(m_state->mutex);
    m_state->handler = std::move(handler);
}
