#pragma once

#include "platform/CameraHost.h"

#include <functional>
#include <memory>
#include <optional>

class Clock;

// The face scan's one capture pipeline: the built-in camera or an iPhone's,
// 640×480 BGRA frames, each handed to one frame handler. Every operation is
// queued in call order on one serial queue, "com.halvane.app.camera" (a
// thread of its own), and returns at once; frames are handled on that queue
// too, one at a time: while the handler runs at most one more frame waits,
// and a later one takes its place. Nothing here reports an error to the
// caller: failures are log lines, and the camera keeps what it had.
class Camera {
public:
    enum class Source { builtIn, iPhone };
    using FrameHandler = std::function<void(const FrameBuffer& frame)>;

    static constexpr const char* kQueueLabel = "com.halvane.app.camera";

    // `host` and `clock` (for the first-frame time) must outlive the camera.
    Camera(CameraHost& host, const Clock& clock);
    ~Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // Set once, before the first start; called on the queue with each frame.
    void setOnFrame(FrameHandler handler);

    // Captures from that kind of camera, attaching it when the session has
    // another or none; a start of a stopped session logs the device and turns
    // identity work back on.
    void start(Source source);
    // Stops capturing; the input stays for the next start.
    void stop();
    void setWantsIdentity(bool wants);
    void setWantsPreview(bool wants);
    // Center Stage under this program's control, or back to the system's
    // (only when this camera took it).
    void setCenterStage(bool on);
    // The camera's first Center Stage format, the one it replaces remembered
    // (by the host).
    void preferCenterStageFormat();
    // Puts the remembered format back.
    void restoreFormat();

    // For the frame handler, on the queue only.
    bool wantsIdentity() const { return m_wantsIdentity; }
    bool wantsPreview() const { return m_wantsPreview; }

    // The camera permission: true when authorised; asks the user while
    // undecided; false without asking when denied or restricted. `done` may
    // run on any thread.
    static void requestAccess(CameraHost& host, std::function<void(bool granted)> done);

    // Runs `work` on the queue, after everything queued so far.
    void perform(std::function<void()> work);

    // Waits until everything queued so far has run (tests; never on the queue).
    void waitUntilIdle();
    // In lockstep every operation and every delivered frame is waited for
    // before the caller goes on: on a virtual clock the queue's work then
    // lands at the moment it was asked for, so a scripted run plays the same
    // every time. Set before the first start.
    void setLockstep(bool on) { m_lockstep = on; }

private:
    struct Queue;
    void enqueue(std::function<void()> work);
    void startNow(Source source);
    void captureOutput(const std::optional<FrameBuffer>& sample, double arrivedAt);
    void setCenterStageNow(bool on);
    void preferCenterStageFormatNow();
    void restoreFormatNow();

    CameraHost& m_host;
    const Clock& m_clock;
    FrameHandler m_onFrame;
    bool m_lockstep = false;
    // Touched on the queue only.
    bool m_configured = false;
    double m_startedAt = 0;
    bool m_awaitingFirstFrame = false;
    bool m_wantsIdentity = true;
    bool m_wantsPreview = false;
    // The name of the camera the last start opened, if any.
    std::optional<QString> m_device;
    bool m_tookCenterStage = false;
    std::shared_ptr<Queue> m_queue;
};
