#pragma once

#include "platform/CameraHost.h"

#include <memory>

// This desktop's cameras: each V4L2 capture node (/dev/videoN, the first node
// of its device) is a built-in camera, read through OpenCV at 640×480 and
// turned into BGRA on a capture thread of its own while the session runs.
// There are no Continuity cameras and no Center Stage: each camera has one
// format without it, and the Center Stage switches change nothing. The
// permission is "denied" when the first camera's node will not open for this
// user, and there is no prompt to ask.
class V4l2CameraHost final : public CameraHost {
public:
    V4l2CameraHost();
    ~V4l2CameraHost() override;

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
    struct State;
    std::unique_ptr<State> m_state;
};
