#pragma once

#include <QByteArray>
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

// The desktop's cameras, shaped by the face scan's one capture pipeline
// (`Camera`): the camera permission, a camera of one kind to capture from,
// its frames, and Center Stage (the system's automatic framing) where the
// desktop has it. Every call may come from any one thread at a time (the
// camera's own queue); the frame handler is called on a thread of the host's
// (the main thread for the simulated form, a capture thread for this
// desktop's).
class CameraHost {
public:
    enum class Kind { builtIn, continuity };
    enum class Permission { authorized, notDetermined, denied, restricted };
    // What asking for a format with Center Stage came to.
    struct FormatChange {
        enum class Outcome { alreadyOffered, switched, noneOffered, refused };
        Outcome outcome = Outcome::noneOffered;
        QString reason;  // when refused
    };
    // A delivered sample: a frame, or none for a sample without an image.
    using FrameHandler = std::function<void(const std::optional<FrameBuffer>& frame)>;

    virtual ~CameraHost() = default;

    virtual Permission permission() const = 0;
    // Asks the user (only while the permission is not determined); `done` gets
    // the answer, on any thread.
    virtual void askPermission(std::function<void(bool granted)> done) = 0;

    // Whether the desktop lists a camera of `kind`. Also asked from the main
    // thread (is there a camera at all?), at any time.
    virtual bool has(Kind kind) const = 0;
    // Makes a camera of `kind` the one that captures: the open one when it is
    // of that kind, else the first of that kind the desktop lists, opened in
    // place of the other. Its name; none when there is no such camera or it
    // won't open, and then no camera is open.
    virtual std::optional<QString> open(Kind kind) = 0;

    // Frames of the open camera while running, 640×480 where it offers that.
    // Set the handler before the first start; an empty handler stops the
    // deliveries.
    virtual bool isRunning() const = 0;
    virtual void startRunning() = 0;
    virtual void stopRunning() = 0;
    virtual void setFrameHandler(FrameHandler handler) = 0;

    // Center Stage on the open camera. A desktop without it (and any desktop
    // with no camera open) keeps these answers: not offered, no format that
    // offers it, never on.
    //
    // Whether the camera's current format offers Center Stage.
    virtual bool offersCenterStage() const { return false; }
    // Unless the current format offers it: remembers the current format and
    // switches to the first that offers it.
    virtual FormatChange preferCenterStageFormat() { return {}; }
    // Puts the remembered format back, if any.
    virtual void restoreFormat() {}
    // Center Stage on under this program's control, or off and back to the
    // system's control, where the format offers it; whether it is on now.
    virtual bool setCenterStage(bool /*on*/) { return false; }
};
