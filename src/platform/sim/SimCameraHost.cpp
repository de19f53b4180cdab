/*
 * Plays a camera session from scripted state, with frames driven by timers on the given clock.
 * open() picks a device as the session's input, startRunning() hops to the main thread to arm the
 * first timer, and each tick() hands one sample to the handler and arms the next. The mutex is not
 * recursive, so the private helpers find(), current(), record() and lock() expect it held, while
 * scheduleFrames() and tick() take it themselves. Callbacks run with the mutex released, so they
 * may call back into the host.
 */
#include "platform/sim/SimCameraHost.h"

#include <QJsonValue>

#include <algorithm>

SimCameraHost::SimCameraHost(Clock& clock) : m_clock(clock) {
    m_devices.append(Device{QStringLiteral("builtin"), QStringLiteral("FaceTime HD Camera"), Kind::builtIn});
}

// A start hop already queued through onMain() has no handle to cancel; the expiry of m_alive stops
// that one.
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
        // Released before scheduleFrames(), which locks the same mutex again.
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
    // Adds no key at all until scripted; afterwards a missing camera or format shows as null.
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
        // Only an undecided permission prompts; the answer is stored, so asking again reports it
        // without another prompt.
        if (m_permission == Permission::notDetermined) {
            ++m_prompts;
            m_permission = m_promptAnswer ? Permission::authorized : Permission::denied;
        }
        granted = m_permission == Permission::authorized;
    }
    // Runs on the caller's thread before askPermission() returns, with the mutex released so that
    // done may query the host.
    done(granted);
}

QList<QString> SimCameraHost::inputs() const {
    std::lock_guard lock(m_mutex);
    return m_inputs;
}

int SimCameraHost::activeFormat(const QString& device) const {
    std::lock_guard lock(m_mutex);
    const Device* found = find(device);
    return found ? found->active : -1;
}

SimCameraHost::Device* SimCameraHost::current() {
    if (m_inputs.isEmpty()) return nullptr;
    for (auto& device : m_devices)
        if (device.id == m_inputs.first()) return &device;
    return nullptr;
}

const SimCameraHost::Device* SimCameraHost::current() const {
    return m_inputs.isEmpty() ? nullptr : find(m_inputs.first());
}

bool SimCameraHost::has(Kind kind) const {
    std::lock_guard lock(m_mutex);
    return std::any_of(m_devices.cbegin(), m_devices.cend(),
                       [kind](const Device& device) { return device.kind == kind; });
}

// Returns the name of the input's device, or nothing when no device of the kind exists or
// permission is missing. An input of the same kind is reused with no new calls recorded and no
// second permission check.
std::optional<QString> SimCameraHost::open(Kind kind) {
    std::lock_guard lock(m_mutex);
    // Another kind's input goes first; the session keeps running meanwhile.
    if (const Device* device = current(); device && device->kind != kind) {
        record(QStringLiteral("removeInputs"));
        m_inputs.clear();
    }
    if (m_inputs.isEmpty()) {
        const auto first = std::find_if(m_devices.cbegin(), m_devices.cend(),
                                        [kind](const Device& device) { return device.kind == kind; });
        if (first == m_devices.cend()) return std::nullopt;
        // A device opens only with the camera permission.
        record("open " + first->id);
        if (m_permission != Permission::authorized) return std::nullopt;
        record("addInput " + first->id);
        m_inputs.append(first->id);
        record(QStringLiteral("preset 640x480"));
    }
    const Device* device = current();
    return device ? std::optional(device->name) : std::nullopt;
}

bool SimCameraHost::isRunning() const {
    std::lock_guard lock(m_mutex);
    return m_running;
}

void SimCameraHost::startRunning() {
    {
        std::lock_guard lock(m_mutex);
        record(QStringLiteral("startRunning"));
        // A repeated start is recorded but must not start the frames over.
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
    // Makes a tick that has already left the timer return at its generation check, which
    // cancelling alone may not catch.
    ++m_generation;
    m_timer.cancel();
}

bool SimCameraHost::offersCenterStage() const {
    std::lock_guard lock(m_mutex);
    const Device* device = current();
    return device && device->active >= 0 && device->active < device->formats.size() &&
           device->formats[device->active].centerStage;
}

bool SimCameraHost::lock(const QString& device) {
    record("lock " + device);
    return m_lockRefusal.isEmpty();
}

CameraHost::FormatChange SimCameraHost::preferCenterStageFormat() {
    // Called guard because a local named lock would hide the lock() method used below.
    std::lock_guard guard(m_mutex);
    Device* device = current();
    if (!device) return {};
    const auto& formats = device->formats;
    if (device->active >= 0 && device->active < formats.size() && formats[device->active].centerStage)
        return {FormatChange::Outcome::alreadyOffered, {}};
    // Remembered even when no format offers it: putting it back is then a harmless repeat.
    m_formatBefore = device->active;
    const auto found = std::find_if(formats.cbegin(), formats.cend(), [](const Format& f) { return f.centerStage; });
    if (found == formats.cend()) return {FormatChange::Outcome::noneOffered, {}};
    // A refusal leaves the active format as it was and records no "unlock". With format 0 plain
    // and format 1 offering Center Stage, a granted lock records "format <id> 1" and makes 1
    // active.
    if (!lock(device->id)) return {FormatChange::Outcome::refused, m_lockRefusal};
    const int index = int(found - formats.cbegin());
    record(QStringLiteral("format %1 %2").arg(device->id).arg(index));
    device->active = index;
    record("unlock " + device->id);
    return {FormatChange::Outcome::switched, {}};
}

void SimCameraHost::restoreFormat() {
    std::lock_guard guard(m_mutex);
    Device* device = current();
    // Without a camera the remembered format waits for a later call.
    if (!m_formatBefore || !device) return;
    const int format = *m_formatBefore;
    // Consumed here, so a second call does nothing until preferCenterStageFormat() remembers a
    // format again.
    m_formatBefore.reset();
    if (!lock(device->id)) return;
    record(QStringLiteral("format %1 %2").arg(device->id).arg(format));
    // The devices may have been replaced by ones with fewer formats since; an index out of range
    // is recorded but changes nothing.
    if (format >= 0 && format < device->formats.size()) {
        device->active = format;
        // Framing follows the format: a format without it cannot keep it on.
        device->centerStageActive = device->centerStageActive && device->formats[format].centerStage;
    }
    record("unlock " + device->id);
}

bool SimCameraHost::setCenterStage(bool on) {
    std::lock_guard lock(m_mutex);
    record(QStringLiteral("centerStage %1 %2").arg(on ? "application" : "cooperative", on ? "on" : "off"));
    // System-wide: every device whose format offers it follows.
    for (auto& d : m_devices) {
        const bool supports = d.active >= 0 && d.active < d.formats.size() && d.formats[d.active].centerStage;
        d.centerStageActive = on && supports;
    }
    // The answer is for the session's camera alone: false without an input, or when its format
    // lacks support, even if another device turned on.
    const Device* device = current();
    return device && device->centerStageActive;
}

void SimCameraHost::setFrameHandler(FrameHandler handler) {
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
}

// Starts the script from its beginning: the old timer is cancelled, its generation made stale and
// both positions reset. A stopped session gets no timer, which also covers a start hop that runs
// after stopRunning().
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
            // Wrapping here keeps the test for more samples below true, so a looping script does
            // not run out.
            if (m_next == m_frames.images.size() && m_frames.loop) m_next = 0;
        }
        ++m_delivered;
        handler = m_handler;
        const bool more = m_emptyLeft > 0 || m_next < m_frames.images.size();
        // Armed before the handler runs, so a handler that calls stopRunning() cancels it. The
        // floor on fps avoids a division by zero; fps 0 waits 1000 seconds.
        if (more)
            m_timer =
                m_clock.after(1.0 / std::max(m_frames.fps, 0.001), [this, generation, alive = std::weak_ptr(m_alive)] {
                    if (!alive.expired()) tick(generation);
                });
    }
    if (handler) handler(frame);
}
