#pragma once

class QWidget;

// How a window stands among the desktop's windows: its level (0 normal, 25
// the status-window level above ordinary windows), the spaces it appears on
// (a collection behaviour of the target desktop's bits: 1 every space, 16
// stationary, 64 left out of window cycling), its shadow, whether the mouse
// passes through it, and bringing it to the front without activating the
// application or taking it off the screen. Main thread. A desktop without
// levels or spaces keeps what it can of them; none of these calls fails.
class WindowServer {
public:
    virtual ~WindowServer() = default;

    static constexpr int kNormalLevel = 0;
    static constexpr int kStatusLevel = 25;
    static constexpr int kCanJoinAllSpaces = 1;
    static constexpr int kStationary = 16;
    static constexpr int kIgnoresCycle = 64;

    virtual void setLevel(QWidget& window, int level) = 0;
    virtual void setCollectionBehavior(QWidget& window, int behavior) = 0;
    virtual void setHasShadow(QWidget& window, bool shadow) = 0;
    // A window that ignores the mouse lets every event through to what lies below.
    virtual void setIgnoresMouseEvents(QWidget& window, bool ignores) = 0;
    // Shows the window in front of the others, whether or not the program is active.
    virtual void orderFront(QWidget& window) = 0;
    // Takes the window off the screen; it is kept and can be ordered front again.
    virtual void orderOut(QWidget& window) = 0;
    // Whether the clear parts of a window show what lies beneath it, as they
    // do where a compositor blends the windows. Where none does (a bare X
    // server), they show black: a window meant to be unseen must then stay
    // off the screen. Asked afresh each time, as a compositor may come or go.
    virtual bool blendsClearPixels() const { return true; }
};
