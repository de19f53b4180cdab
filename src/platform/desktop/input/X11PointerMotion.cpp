#include "platform/desktop/input/X11PointerMotion.h"

#include "platform/desktop/input/X11RawInput.h"

#include <QCoreApplication>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

std::unique_ptr<X11PointerMotion> X11PointerMotion::start() {
    xcb_connection_t* connection = X11RawInput::qtConnection();
    const uint8_t opcode = X11RawInput::opcode(connection);
    if (!opcode || !X11RawInput::select(connection, XCB_INPUT_XI_EVENT_MASK_RAW_MOTION)) return nullptr;
    std::unique_ptr<X11PointerMotion> motion(new X11PointerMotion(opcode));
    QCoreApplication::instance()->installNativeEventFilter(motion.get());
    return motion;
}

X11PointerMotion::~X11PointerMotion() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
    // The root windows keep the selection until the connection closes; the
    // events that still come are plain noise to Qt, which ignores them.
}

bool X11PointerMotion::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    if (announcesMotion(message, m_opcode)) emit moved();
    // Left to Qt: the raw motion in case some part of it selected it as
    // well, and its windows' own events, which it handles as ever.
    return false;
}

bool X11PointerMotion::announcesMotion(const void* message, int opcode) {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
    case XCB_MOTION_NOTIFY:
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY: return true;
    case XCB_GE_GENERIC: {
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if (generic->extension != opcode) return false;
        return generic->event_type == XCB_INPUT_RAW_MOTION || generic->event_type == XCB_INPUT_MOTION ||
               generic->event_type == XCB_INPUT_ENTER || generic->event_type == XCB_INPUT_LEAVE;
    }
    default: return false;
    }
}
