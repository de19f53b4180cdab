#pragma once

#include "platform/CameraHost.h"
#include "platform/Clock.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <memory>
#include <mutex>

// The simulated cameras: devices, permission and frames set by tests and the
// scenario's "camera" and "frames" events. It plays the target desktop's
// capture session: a session with inputs and a preset, devices with formats,
// a configuration lock to change one, and Center Stage shared with the
// system; every step is recorded ("open <id>", "addInput <id>", "preset
// 640x480", "removeInputs", "startRunning", "stopRunning", "lock <id>",
// "format <id> <index>", "unlock <id>", "centerStage application on", …).
// Frames arrive on the clock's main thread while the session runs: `empty`
// samples without an image first, then the pictures, one every 1/fps
// seconds, the first `firstAfter` seconds after the start.
class SimCameraHost final : public CameraHost {
public:
    // A capture format of a device.
    struct Format {
        QString id;
        bool centerStage = false;  // supports the system's automatic framing
    };
    struct Device {
        QString id;
        QString name;
        Kind kind = Kind::builtIn;
        QList<Format> formats{{QStringLiteral("640x480"), false}};
        int active = 0;
        bool centerStageActive = false;
    };
    struct Frames {
        QList<FrameBuffer> images;
        double fps = 30;
        bool loop = false;
        double firstAfter = 0;
        int empty = 0;
    };

    explicit SimCameraHost(Clock& clock);
    ~SimCameraHost() override;

    // Scripting.
    void setDevices(const QList<Device>& devices);
    void setPermission(Permission permission);
    // What the user answers when asked.
    void setPromptAnswer(bool granted);
    // A refusal of every configuration lock with this reason; empty grants them.
    void setLockRefusal(const QString& reason);
    // Replaces the frames; a running session starts them over.
    void setFrames(const Frames& frames);
    // Whether a scenario scripted the cameras (state lines show them from then on).
    void setScripted() { m_scripted = true; }

    // What happened.
    QStringList calls() const;
    int prompts() const;
    int framesDelivered() const;
    // The session's inputs (device ids) and a device's active format.
    QList<QString> inputs() const;
    int activeFormat(const QString& device) const;
    // The "camera" part of a state line, once scripted: {"running", "device",
    // "format", "centerStage", "prompts"}.
    void describe(QJsonObject& line) const;

    Permission permission() const override;
    void askPermission(std::function<void(bool granted)> done) override;
    bool has(Kind kind) const override;
    std::optional<QString> open(Kind kind) override;
    bool isRunning() const override;
    void startRunning() override;
    void stopRunning() override;
    void setFrameHandler(FrameHandler handler) override;
    bool offersCenterStage() const override;
    FormatChange preferCenterStageFormat() override;
    void restoreFormat() override;
    bool setCenterStage(bool on) override;

private:
    const Device* find(const QString& id) const;  // under m_mutex
    Device* current();                            // under m_mutex: the device of the first input
    const Device* current() const;
    void record(const QString& call);  // under m_mutex
    bool lock(const QString& device);  // under m_mutex: the configuration lock, recorded
    void scheduleFrames();             // on the main thread
    void tick(quint64 generation);

    Clock& m_clock;
    mutable std::mutex m_mutex;  // the camera's queue, the main thread and state lines all reach the state
    QList<Device> m_devices;
    Permission m_permission = Permission::authorized;
    bool m_promptAnswer = true;
    QString m_lockRefusal;
    QStringList m_calls;
    int m_prompts = 0;
    QList<QString> m_inputs;
    bool m_running = false;
    // The format a switch to Center Stage replaced, until it is put back.
    std::optional<int> m_formatBefore;
    Frames m_frames;
    int m_emptyLeft = 0;
    qsizetype m_next = 0;
    int m_delivered = 0;
    quint64 m_generation = 0;
    TimerHandle m_timer;
    FrameHandler m_handler;
    bool m_scripted = false;
    // Lets a timer or hop that outlives the host do nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
