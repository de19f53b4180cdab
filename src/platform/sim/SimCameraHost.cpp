#include "platform/sim/SimCameraHost.h"

#include <QJsonValue>

#include <algorithm>

SimCameraHost::SimCameraHost(Clock& clock) : m_clock(clock) {
    m_devices.append(Device{QStringLiteral("builtin"), QStringLiteral("FaceTime HD Camera"), Kind::builtIn});
}

SimCameraHost::~SimCameraHost() { m_timer.cancel(); }

void SimCameraHost::setDevices(const QList<Device>& devices) {
    std::lock_guard lock(m_mutex);
    m_devices = devices;
    // A session's input that went away no longer captures.
    m_inputs.removeIf([this](const QString& id) { return !find(id); });
}

void SimCameraHost::setPermission(Permission permission) {
    std::lock_guard lock(m_mutex);
    m_permission = permission;
}

void SimCameraHost::setPromptAnswer(bool granted) {
    std::lock_guard lock(m_mutex);
    m_promptAnswer = granted;
}

void SimCameraHost::setLockRefusal(const QString& reason) {
    std::lock_guard lock(m_mutex);
    m_lockRefusal = reason;
}

void SimCameraHost::setFrames(const Frames& frames) {
    {
        std::lock_guard lock(m_mutex);
        m_frames = frames;
    }
    scheduleFrames();
}

QStringList SimCameraHost::calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

int SimCameraHost::prompts() const {
    std::lock_guard lock(m_mutex);
    return m_prompts;
}

int SimCameraHost::framesDelivered() const {
    std::lock_guard lock(m_mutex);
    return m_delivered;
}

void SimCameraHost::describe(QJsonObject& line) const {
    std::lock_guard lock(m_mutex);
    if (!m_scripted) return;
    QJsonObject camera;
    camera["running"] = m_running;
    const Device* device = m_inputs.isEmpty() ? nullptr : find(m_inputs.first());
    camera["device"] = device ? QJsonValue(device->name) : QJsonValue();
    const bool hasFormat = device && device->active >= 0 && device->active < device->formats.size();
    camera["format"] = hasFormat ? QJsonValue(device->formats[device->active].id) : QJsonValue();
    camera["centerStage"] = device && device->centerStageActive;
    camera["prompts"] = m_prompts;
    line["camera"] = camera;
}

const SimCameraHost::Device* SimCameraHost::find(const QString& id) const {
    for (const auto& device : m_devices)
        if (device.id == id) return &device;
    return nullptr;
}

void SimCameraHost::record(const QString& call) { m_calls.append(call); }

CameraHost::Permission SimCameraHost::permission() const {
    std::lock_guard lock(m_mutex);
    return m_permission;
}

void SimCameraHost::askPermission(std::function<void(bool granted)> done) {
    bool granted = false;
    {
        std::lock_guard lock(m_mutex);
        record(QStringLiteral("askPermission"));
        if (m_permission == Permission::notDetermined) {
            ++m_prompts;
            m_permission = m_promptAnswer ? Permission::authorized : Permission::denied;
        }
        granted = m_permission == Permission::authorized;
    }
    done(granted);
}

QList<QString> SimCameraHost::devices(Kind kind) const {
    std::lock_guard lock(m_mutex);
    QList<QString> ids;
    for (const auto& device : m_devices)
        if (device.kind == kind) ids.append(device.id);
    return ids;
}

std::optional<CameraHost::Kind> SimCameraHost::kindOf(const QString& device) const {
    std::lock_guard lock(m_mutex);
    const Device* found = find(device);
    return found ? std::optional(found->kind) : std::nullopt;
}

QString SimCameraHost::name(const QString& device) const {
    std::lock_guard lock(m_mutex);
    const Device* found = find(device);
    return found ? found->name : QString();
}

QList<CameraFormat> SimCameraHost::formats(const QString& device) const {
    std::lock_guard lock(m_mutex);
    const Device* found = find(device);
    return found ? found->formats : QList<CameraFormat>{};
}

int SimCameraHost::activeFormat(const QString& device) const {
    std::lock_guard lock(m_mutex);
    const Device* found = find(device);
    return found ? found->active : -1;
}

bool SimCameraHost::lockForConfiguration(const QString& device, QString* error) {
    std::lock_guard lock(m_mutex);
    record("lock " + device);
    if (m_lockRefusal.isEmpty()) return true;
    if (error) *error = m_lockRefusal;
    return false;
}

void SimCameraHost::unlockForConfiguration(const QString& device) {
    std::lock_guard lock(m_mutex);
    record("unlock " + device);
}

void SimCameraHost::setActiveFormat(const QString& device, int format) {
    std::lock_guard lock(m_mutex);
    record(QStringLiteral("format %1 %2").arg(device).arg(format));
    for (auto& d : m_devices)
        if (d.id == device && format >= 0 && format < d.formats.size()) {
            d.active = format;
            // Framing follows the format: a format without it cannot keep it on.
            d.centerStageActive = d.centerStageActive && d.formats[format].centerStage;
        }
}

bool SimCameraHost::centerStageActive(const QString& device) const {
    std::lock_guard lock(m_mutex);
    const Device* found = find(device);
    return found && found->centerStageActive;
}

void SimCameraHost::setCenterStage(CenterStageControl control, bool enabled) {
    std::lock_guard lock(m_mutex);
    record(
        QStringLiteral("centerStage %1 %2")
            .arg(control == CenterStageControl::application ? "application" : "cooperative", enabled ? "on" : "off"));
    m_control = control;
    m_centerStageEnabled = enabled;
    for (auto& d : m_devices) {
        const bool supports = d.active >= 0 && d.active < d.formats.size() && d.formats[d.active].centerStage;
        d.centerStageActive = enabled && supports;
    }
}

QList<QString> SimCameraHost::inputs() const {
    std::lock_guard lock(m_mutex);
    return m_inputs;
}

bool SimCameraHost::openInput(const QString& device) {
    std::lock_guard lock(m_mutex);
    record("open " + device);
    return find(device) && m_permission == Permission::authorized;
}

bool SimCameraHost::canAddInput(const QString& device) const {
    std::lock_guard lock(m_mutex);
    return find(device) && m_inputs.isEmpty();
}

void SimCameraHost::addInput(const QString& device) {
    std::lock_guard lock(m_mutex);
    record("addInput " + device);
    m_inputs.append(device);
}

void SimCameraHost::removeInputs() {
    std::lock_guard lock(m_mutex);
    record(QStringLiteral("removeInputs"));
    m_inputs.clear();
}

bool SimCameraHost::canSetPreset(Preset preset) const { return preset == Preset::vga640x480; }

void SimCameraHost::setPreset(Preset preset) {
    std::lock_guard lock(m_mutex);
    record(preset == Preset::vga640x480 ? QStringLiteral("preset 640x480") : QStringLiteral("preset medium"));
}

bool SimCameraHost::isRunning() const {
    std::lock_guard lock(m_mutex);
    return m_running;
}

void SimCameraHost::startRunning() {
    {
        std::lock_guard lock(m_mutex);
        record(QStringLiteral("startRunning"));
        if (m_running) return;
        m_running = true;
    }
    m_clock.onMain([this, alive = std::weak_ptr(m_alive)] {
        if (!alive.expired()) scheduleFrames();
    });
}

void SimCameraHost::stopRunning() {
    std::lock_guard lock(m_mutex);
    record(QStringLiteral("stopRunning"));
    m_running = false;
    ++m_generation;
    m_timer.cancel();
}

void SimCameraHost::setFrameHandler(FrameHandler handler) {
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
}

void SimCameraHost::scheduleFrames() {
    std::lock_guard lock(m_mutex);
    m_timer.cancel();
    const quint64 generation = ++m_generation;
    m_emptyLeft = m_frames.empty;
    m_next = 0;
    if (!m_running || (m_frames.images.isEmpty() && m_emptyLeft == 0)) return;
    m_timer = m_clock.after(m_frames.firstAfter, [this, generation, alive = std::weak_ptr(m_alive)] {
        if (!alive.expired()) tick(generation);
    });
}

void SimCameraHost::tick(quint64 generation) {
    std::optional<FrameBuffer> frame;
    FrameHandler handler;
    {
        std::lock_guard lock(m_mutex);
        if (generation != m_generation || !m_running) return;
        if (m_emptyLeft > 0) {
            --m_emptyLeft;
        } else if (m_next < m_frames.images.size()) {
            frame = m_frames.images[m_next++];
            if (m_next == m_frames.images.size() && m_frames.loop) m_next = 0;
        }
        ++m_delivered;
        handler = m_handler;
        const bool more = m_emptyLeft > 0 || m_next < m_frames.images.size();
        if (more)
            m_timer =
                m_clock.after(1.0 / std::max(m_frames.fps, 0.001), [this, generation, alive = std::weak_ptr(m_alive)] {
                    if (!alive.expired()) tick(generation);
                });
    }
    if (handler) handler(frame);
}
