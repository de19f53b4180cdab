#pragma once

#include "platform/WindowServer.h"

// This desktop's form: Qt's window flags stand for levels and spaces. A level
// above 0 keeps the window on top; leaving window cycling makes it a tool
// window (off the task bar and the window switcher). Every other space bit
// has nothing to map to here: X11 windows show on the current desktop.
class QtWindowServer final : public WindowServer {
public:
    void setLevel(QWidget& window, int level) override;
    void setCollectionBehavior(QWidget& window, int behavior) override;
    void orderFront(QWidget& window) override;
};
