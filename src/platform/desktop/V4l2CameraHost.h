#pragma once

#include "platform/CameraHost.h"

#include <memory>
#include <optional>

class ProgramModule;

// This desktop's cameras: each V4L2 capture node (/dev/videoN, the first node
// of its device) is a built-in camera. Which nodes there are, and whether
// this user may open them, is read from the kernel's folders without the
// face stack; the pictures come through the face stack's capture (OpenCV's
// V4L2 reader, 640×480 turned into BGRA on a thread of its own), opened the
// first time a camera is. There are no Continuity cameras and no Center
// Stage. The permission is "denied" when the first camera's node will not
// open for this user, and there is no prompt to ask. Without the face stack
// no camera opens.
class V4l2CameraHost final : public CameraHost {
public:
    // `modulePath`: the face stack's file; absent: where the program installs it.
    explicit V4l2CameraHost(std::optional<QString> modulePath = std::nullopt);
    ~V4l2CameraHost() override;

    Permission permission() const override;
    void askPermission(std::function<void(bool granted)> done) override;
    bool has(Kind kind) const override;
    std::optional<QString> open(Kind kind) override;
    bool isRunning() const override;
    void startRunning() override;
    void stopRunning() override;
    void setFrameHandler(FrameHandler handler) override;

private:
    struct State;
    void close();

    std::shared_ptr<ProgramModule> m_module;
    std::shared_ptr<State> m_state;
};
