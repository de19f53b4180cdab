#pragma once

#include <cstdint>

#include "platform/screens/WindowServer.h"

// This desktop's form: Qt's window flags stand for levels, spaces, shadows
// and the mouse. A level above 0 keeps the window on top; leaving window
// cycling makes it a tool window (off the task bar and the window
// switcher). Every other space bit has nothing to map to here: X11 windows
// show on the current desktop.
class QtWindowServer final : public WindowServer {
public:
    void setLevel(QWidget& window, int level) override;
    void setCollectionBehavior(QWidget& window, int behavior) override;
    void setHasShadow(QWidget& window, bool shadow) override;
    void setIgnoresMouseEvents(QWidget& window, bool ignores) override;
    void orderFront(QWidget& window) override;
    void orderOut(QWidget& window) override;
    // On X11, whether a compositing manager holds the screen's selection
    // (_NET_WM_CM_S0); elsewhere (Wayland, offscreen) windows always blend.
    bool blendsClearPixels() const override;

private:
    mutable uint32_t m_compositorAtom = 0;  // _NET_WM_CM_S0, once asked for
};
