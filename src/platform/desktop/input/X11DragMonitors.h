#pragma once

#include "platform/input/GlobalMouseMonitors.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <functional>
#include <memory>

struct xcb_connection_t;

// Drags anywhere on an X11 desktop, from XInput2 raw button and motion events
// on the root windows: the left button held and the pointer moving is a drag,
// its release the end of it. The server sends a raw button event only when a
// button changes, and the motion watched while no button is held is the
// pointer follower's anyway, so nothing here costs while the button is up.
// A press of one of the first three buttons asks the server whether the
// pointer's (logical) left button is down, so a left-handed mapping counts
// as it does for the user, and the wheel's buttons are never asked about.
// A drag that started in the program's own windows is theirs and is not
// reported. Main thread.
class X11DragMonitors final : public GlobalMouseMonitors, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // Whether the program's own windows have the left button (they saw the press).
    using OwnPress = std::function<bool()>;

    // On Qt's own connection, with Qt's record of its windows' buttons;
    // null when Qt does not run on X11 or the server offers no XInput2.
    static std::unique_ptr<X11DragMonitors> start();
    // On `connection`, whose events the caller hands to handle(); null as above.
    static std::unique_ptr<X11DragMonitors> watch(xcb_connection_t* connection, OwnPress ownPress);
    ~X11DragMonitors() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    // One event from the connection.
    void handle(const void* event);

private:
    X11DragMonitors(xcb_connection_t* connection, uint8_t opcode, OwnPress ownPress);
    bool leftHeld() const;

    xcb_connection_t* m_connection;
    uint8_t m_opcode;
    OwnPress m_ownPress;
    bool m_installed = false;
    bool m_held = false;
};
