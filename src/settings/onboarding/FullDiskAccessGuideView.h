#pragma once

#include "platform/Clock.h"

#include <QIcon>
#include <QWidget>

// The Full Disk Access guide on screen: it fills the size it is given, draws
// the loop's frame at the clock's present moment, so every guide on screen is
// in the same phase, and asks for a frame at the display's rate while it is
// shown, none while it is hidden. The application's row shows the program's
// icon. It takes no pointer events. Main thread
// only.
class FullDiskAccessGuideView : public QWidget {
    Q_OBJECT
public:
    // `clock` must outlive the view.
    explicit FullDiskAccessGuideView(Clock& clock, QWidget* parent = nullptr);
    ~FullDiskAccessGuideView() override;

    static constexpr double kFrameInterval = 1.0 / 60;
    // The height the notifications page gives the guide.
    static constexpr int kHeight = 200;

    // Frames asked for since the view was made.
    int framesAsked() const { return m_framesAsked; }
    // Whether frames are being asked for.
    bool isTicking() const { return !m_frames.isCancelled(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Clock& m_clock;
    const QIcon m_icon;  // the program's, drawn once for every frame
    TimerHandle m_frames;
    int m_framesAsked = 0;
};
