#include "platform/desktop/X11PointerMotion.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdlib>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace {

xcb_connection_t* qtConnection() {
    if (!qGuiApp) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Selects raw motion of the master pointers on every root window; false when
// the server refuses it.
bool selectRawMotion(xcb_connection_t* connection) {
    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } selection{};
    selection.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    selection.head.mask_len = 1;
    selection.mask = XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it)) {
        const auto cookie = xcb_input_xi_select_events_checked(connection, it.data->root, 1, &selection.head);
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
            std::free(error);
            return false;
        }
    }
    return true;
}

}  // namespace

std::unique_ptr<X11PointerMotion> X11PointerMotion::start() {
    xcb_connection_t* connection = qtConnection();
    if (!connection) return nullptr;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_input_id);
    if (!extension || !extension->present) return nullptr;
    if (!selectRawMotion(connection)) {
        // Qt agrees on an XInput2 version for its connection where it uses
        // XInput2 itself; where it did not, agree on the first one and retry.
        auto* version =
            xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 0), nullptr);
        const bool usable = version && version->major_version >= 2;
        std::free(version);
        if (!usable || !selectRawMotion(connection)) return nullptr;
    }
    std::unique_ptr<X11PointerMotion> motion(new X11PointerMotion(extension->major_opcode));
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
