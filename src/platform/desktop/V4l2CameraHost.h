#pragma once

#include "platform/CameraHost.h"

#include <memory>

// This desktop's cameras: each V4L2 capture node (/dev/videoN, the first node
// of its device) is a built-in camera, read through OpenCV at 640×480 and
// turned into BGRA on a capture thread of its own while the session runs.
// There are no Continuity cameras and no Center Stage. The permission is
// "denied" when the first camera's node will not open for this user, and
// there is no prompt to ask.
class V4l2CameraHost final : public CameraHost {
public:
    V4l2CameraHost();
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

    std::unique_ptr<State> m_state;
};
