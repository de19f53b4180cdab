#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// One frame of the camera: 32-bit BGRA rows, top row first.
struct FrameBuffer {
    int width = 0;
    int height = 0;
    int bytesPerRow = 0;
    QByteArray bytes;  // height × bytesPerRow bytes
};

// A device's capture format.
struct CameraFormat {
    QString id;
    bool centerStage = false;  // supports the system's automatic framing
};

// The desktop's cameras, shaped by the face scan's one capture pipeline
// (`Camera`): the camera permission, the devices of each kind, a device's
// formats and Center Stage, and one capture session. Every call may come from
// any one thread at a time (the camera's own queue); the frame handler is
// called on a thread of the host's (the main thread for the simulated form, a
// capture thread for this desktop's).
class CameraHost {
public:
    enum class Kind { builtIn, continuity };
    enum class Permission { authorized, notDetermined, denied, restricted };
    enum class Preset { vga640x480, medium };
    // How the system shares Center Stage with the application.
    enum class CenterStageControl { cooperative, application };
    // A delivered sample: a frame, or none for a sample without an image.
    using FrameHandler = std::function<void(const std::optional<FrameBuffer>& frame)>;

    virtual ~CameraHost() = default;

    virtual Permission permission() const = 0;
    // Asks the user (only while the permission is not determined); `done` gets
    // the answer, on any thread.
    virtual void askPermission(std::function<void(bool granted)> done) = 0;

    // The devices of one kind, in the system's order, by id; empty when none.
    // Also asked from the main thread (is there a camera at all?), at any time.
    virtual QList<QString> devices(Kind kind) const = 0;
    virtual std::optional<Kind> kindOf(const QString& device) const = 0;
    virtual QString name(const QString& device) const = 0;
    virtual QList<CameraFormat> formats(const QString& device) const = 0;
    // The active format's index in formats(); -1 for an unknown device.
    virtual int activeFormat(const QString& device) const = 0;
    // Takes the device's configuration lock; on refusal false and the reason in `error`.
    virtual bool lockForConfiguration(const QString& device, QString* error) = 0;
    virtual void unlockForConfiguration(const QString& device) = 0;
    // Only while the configuration lock is held.
    virtual void setActiveFormat(const QString& device, int format) = 0;
    virtual bool centerStageActive(const QString& device) const = 0;
    // System-wide: who controls Center Stage, and whether it is on.
    virtual void setCenterStage(CenterStageControl control, bool enabled) = 0;

    // The capture session. An input is the device it captures from; opening
    // one fails for a device that cannot be opened.
    virtual QList<QString> inputs() const = 0;
    virtual bool openInput(const QString& device) = 0;
    virtual bool canAddInput(const QString& device) const = 0;
    virtual void addInput(const QString& device) = 0;
    virtual void removeInputs() = 0;
    virtual bool canSetPreset(Preset preset) const = 0;
    virtual void setPreset(Preset preset) = 0;
    virtual bool isRunning() const = 0;
    virtual void startRunning() = 0;
    virtual void stopRunning() = 0;
    // Frames while running, 640×480 where the device offers it. Set before the
    // first start; an empty handler stops the deliveries.
    virtual void setFrameHandler(FrameHandler handler) = 0;
};
