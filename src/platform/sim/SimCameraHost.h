#pragma once

#include "platform/CameraHost.h"
#include "platform/Clock.h"

#include <QJsonObject>
#include <QStringList>

#include <memory>
#include <mutex>

// The simulated cameras: devices, permission and frames set by tests and the
// scenario's "camera" and "frames" events, every call recorded. Frames arrive
// on the clock's main thread while the session runs: `empty` samples without
// an image first, then the pictures, one every 1/fps seconds, the first
// `firstAfter` seconds after the start.
class SimCameraHost final : public CameraHost {
public:
    struct Device {
        QString id;
        QString name;
        Kind kind = Kind::builtIn;
        QList<CameraFormat> formats{{QStringLiteral("640x480"), false}};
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
    // The "camera" part of a state line, once scripted: {"running", "device",
    // "format", "centerStage", "prompts"}.
    void describe(QJsonObject& line) const;

    Permission permission() const override;
    void askPermission(std::function<void(bool granted)> done) override;
    QList<QString> devices(Kind kind) const override;
    std::optional<Kind> kindOf(const QString& device) const override;
    QString name(const QString& device) const override;
    QList<CameraFormat> formats(const QString& device) const override;
    int activeFormat(const QString& device) const override;
    bool lockForConfiguration(const QString& device, QString* error) override;
    void unlockForConfiguration(const QString& device) override;
    void setActiveFormat(const QString& device, int format) override;
    bool centerStageActive(const QString& device) const override;
    void setCenterStage(CenterStageControl control, bool enabled) override;
    QList<QString> inputs() const override;
    bool openInput(const QString& device) override;
    bool canAddInput(const QString& device) const override;
    void addInput(const QString& device) override;
    void removeInputs() override;
    bool canSetPreset(Preset preset) const override;
    void setPreset(Preset preset) override;
    bool isRunning() const override;
    void startRunning() override;
    void stopRunning() override;
    void setFrameHandler(FrameHandler handler) override;

private:
    const Device* find(const QString& id) const;  // under m_mutex
    void record(const QString& call);             // under m_mutex
    void scheduleFrames();                        // on the main thread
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
    bool m_centerStageEnabled = false;
    CenterStageControl m_control = CenterStageControl::cooperative;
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
