#include "face/Camera.h"

#include "base/ScanLog.h"
#include "platform/Clock.h"

#include <pthread.h>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

// The serial queue and its one waiting frame. Shared with the host's frame
// handler, which may still hold it while the camera goes: after shutdown()
// nothing more runs.
struct Camera::Queue {
    std::mutex mutex;  // guards the work list, the waiting frame and `quit`
    std::condition_variable wake;
    std::deque<std::function<void()>> work;
    // The frame waiting for the handler, with the moment it arrived; a newer one replaces it.
    std::optional<std::optional<FrameBuffer>> waitingFrame;
    double arrivedAt = 0;
    bool quit = false;
    std::thread thread;

    void run() {
        pthread_setname_np(pthread_self(), "camera");
        for (;;) {
            std::function<void()> next;
            {
                std::unique_lock lock(mutex);
                // While nothing is queued (a stopped camera) the thread only sleeps here.
                wake.wait(lock, [this] { return quit || !work.empty(); });
                if (quit) return;
                next = std::move(work.front());
                work.pop_front();
            }
            next();
        }
    }

    bool push(std::function<void()> task) {
        {
            std::lock_guard lock(mutex);
            if (quit) return false;
            work.push_back(std::move(task));
        }
        wake.notify_one();
        return true;
    }

    void shutdown() {
        {
            std::lock_guard lock(mutex);
            quit = true;
            work.clear();
        }
        wake.notify_one();
        if (thread.joinable()) thread.join();
    }
};

Camera::Camera(CameraHost& host, const Clock& clock)
    : m_host(host), m_clock(clock), m_queue(std::make_shared<Queue>()) {
    m_queue->thread = std::thread([queue = m_queue.get()] { queue->run(); });
}

Camera::~Camera() {
    // Queued work is dropped, and no frame reaches this object from now on.
    m_queue->shutdown();
    if (m_configured) m_host.setFrameHandler({});
}

void Camera::setOnFrame(FrameHandler handler) { m_onFrame = std::move(handler); }

void Camera::enqueue(std::function<void()> work) {
    m_queue->push(std::move(work));
    if (m_lockstep) waitUntilIdle();
}

void Camera::start(Source source) {
    enqueue([this, source] { startNow(source); });
}

void Camera::stop() {
    enqueue([this] {
        if (m_host.isRunning()) m_host.stopRunning();
    });
}

void Camera::setWantsIdentity(bool wants) {
    enqueue([this, wants] { m_wantsIdentity = wants; });
}

void Camera::setWantsPreview(bool wants) {
    enqueue([this, wants] { m_wantsPreview = wants; });
}

void Camera::setCenterStage(bool on) {
    enqueue([this, on] { setCenterStageNow(on); });
}

void Camera::preferCenterStageFormat() {
    enqueue([this] { preferCenterStageFormatNow(); });
}

void Camera::restoreFormat() {
    enqueue([this] { restoreFormatNow(); });
}

void Camera::perform(std::function<void()> work) { enqueue(std::move(work)); }

void Camera::waitUntilIdle() {
    std::promise<void> done;
    auto reached = done.get_future();
    if (m_queue->push([&done] { done.set_value(); })) reached.wait();
}

void Camera::startNow(Source source) {
    if (!m_configured) {
        // Frames go through the one waiting slot: a frame that arrives while
        // another waits replaces it, so the handler never falls behind.
        std::weak_ptr<Queue> weak = m_queue;
        m_host.setFrameHandler([this, weak](const std::optional<FrameBuffer>& sample) {
            const auto queue = weak.lock();
            if (!queue) return;
            {
                std::lock_guard lock(queue->mutex);
                // Until the queue quits, this camera is still there.
                if (queue->quit) return;
                const bool queued = queue->waitingFrame.has_value();
                queue->waitingFrame = sample;
                // Timed on arrival, as the camera stamps its frames, not when the queue gets to it.
                queue->arrivedAt = m_clock.monotonic();
                if (queued) return;
                queue->work.push_back([this, queue = queue.get()] {
                    std::optional<FrameBuffer> frame;
                    double arrivedAt = 0;
                    {
                        std::lock_guard lock(queue->mutex);
                        if (!queue->waitingFrame) return;
                        frame = std::move(*queue->waitingFrame);
                        arrivedAt = queue->arrivedAt;
                        queue->waitingFrame.reset();
                    }
                    captureOutput(frame, arrivedAt);
                });
            }
            queue->wake.notify_one();
            if (m_lockstep) waitUntilIdle();
        });
        m_configured = true;
    }
    const auto wanted = source == Source::iPhone ? CameraHost::Kind::continuity : CameraHost::Kind::builtIn;
    m_device = m_host.open(wanted);
    if (!m_device) {
        ScanLog::write(
            QStringLiteral("  camera: no %1 available")
                .arg(source == Source::iPhone ? QStringLiteral("iPhone camera") : QStringLiteral("MacBook camera")));
        return;
    }
    if (m_host.isRunning()) return;
    ScanLog::write("  camera: " + *m_device);
    m_startedAt = m_clock.monotonic();
    m_awaitingFirstFrame = true;
    m_wantsIdentity = true;
    m_host.startRunning();
}

void Camera::captureOutput(const std::optional<FrameBuffer>& sample, double arrivedAt) {
    if (!sample) return;
    if (m_awaitingFirstFrame) {
        m_awaitingFirstFrame = false;
        ScanLog::write(QString::asprintf("  camera: first frame after %.1f s (%dx%d)", arrivedAt - m_startedAt,
                                         sample->width, sample->height));
    }
    if (m_onFrame) m_onFrame(*sample);
}

void Camera::setCenterStageNow(bool on) {
    if (!m_device) return;
    if (!m_host.offersCenterStage()) {
        if (on) ScanLog::write("mirror: no Center Stage — " + *m_device + " doesn't support it in this format");
        return;
    }
    // Center Stage the user or another program switched on is theirs to keep.
    if (!on && !m_tookCenterStage) return;
    const bool active = m_host.setCenterStage(on);
    m_tookCenterStage = on;
    ScanLog::write(
        QStringLiteral("mirror: Center Stage %1 — active=%2").arg(on ? "on" : "off", active ? "true" : "false"));
}

void Camera::preferCenterStageFormatNow() {
    if (!m_device) return;
    const CameraHost::FormatChange change = m_host.preferCenterStageFormat();
    using Outcome = CameraHost::FormatChange::Outcome;
    switch (change.outcome) {
    case Outcome::alreadyOffered: return;
    case Outcome::switched: return ScanLog::write(QStringLiteral("mirror: switched to a Center Stage format"));
    case Outcome::noneOffered: return ScanLog::write("mirror: " + *m_device + " has no Center Stage format at all");
    case Outcome::refused: return ScanLog::write("mirror: couldn't set a Center Stage format — " + change.reason);
    }
}

void Camera::restoreFormatNow() {
    if (m_device) m_host.restoreFormat();
}

void Camera::requestAccess(CameraHost& host, std::function<void(bool granted)> done) {
    switch (host.permission()) {
    case CameraHost::Permission::authorized: return done(true);
    case CameraHost::Permission::notDetermined: return host.askPermission(std::move(done));
    case CameraHost::Permission::denied:
    case CameraHost::Permission::restricted: return done(false);
    }
}
