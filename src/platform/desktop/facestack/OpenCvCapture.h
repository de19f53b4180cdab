#pragma once

#include "platform/desktop/FaceStack.h"

#include <memory>

// A V4L2 capture node read through OpenCV at 640×480, each frame turned into
// BGRA on a capture thread of its own while it runs.
class OpenCvCapture final : public FrameCapture {
public:
    // /dev/video<number>, opened; none when it won't open.
    static std::unique_ptr<OpenCvCapture> open(int number);
    ~OpenCvCapture() override;

    bool isRunning() const override;
    void startRunning() override;
    void stopRunning() override;
    void setFrameHandler(CameraHost::FrameHandler handler) override;

private:
    struct State;
    explicit OpenCvCapture(std::unique_ptr<State> state);

    std::unique_ptr<State> m_state;
};
