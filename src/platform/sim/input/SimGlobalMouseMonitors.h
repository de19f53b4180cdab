#pragma once

#include "platform/input/GlobalMouseMonitors.h"

// Mouse events of other applications as a test or a scenario makes them.
// This desktop shows a program only its own windows' events, so the program
// uses this form too: only a scenario drags in other applications.
class SimGlobalMouseMonitors final : public GlobalMouseMonitors {
    Q_OBJECT
public:
    using GlobalMouseMonitors::GlobalMouseMonitors;

    // A left-button drag in another application (one dragged event).
    void drag() { emit leftMouseDragged(); }
    // The left button released in another application.
    void release() { emit leftMouseUp(); }
};
