/*
 * Turns raw XInput2 events into drag and release signals. start() listens through Qt's connection
 * as a native event filter, while watch() leaves it to the caller to pass events to handle().
 * Button events refresh m_held from the server's own state, and motion events report a drag while
 * it is set.
 */
#include "platform/desktop/input/X11DragMonitors.h"

#include "platform/desktop/input/X11RawInput.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdlib>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

X11DragMonitors::X11DragMonitors(xcb_connection_t* connection, uint8_t opcode, OwnPress ownPress)
    : m_connection(connection), m_opcode(opcode), m_ownPress(std::move(ownPress)) {}

std::unique_ptr<X11DragMonitors> X11DragMonitors::watch(xcb_connection_t* connection, OwnPress ownPress) {
    const uint8_t opcode = X11RawInput::opcode(connection);
    constexpr uint32_t kEvents = XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE |
                                 XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
    // An opcode of zero means the extension is not there.
    if (!opcode || !X11RawInput::select(connection, kEvents)) return nullptr;
    return std::unique_ptr<X11DragMonitors>(new X11DragMonitors(connection, opcode, std::move(ownPress)));
}

std::unique_ptr<X11DragMonitors> X11DragMonitors::start() {
    auto monitors =
        watch(X11RawInput::qtConnection(), [] { return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton); });
    if (!monitors) return nullptr;
    QCoreApplication::instance()->installNativeEventFilter(monitors.get());
    // Only start() installs the filter, so the destructor removes it only then.
    monitors->m_installed = true;
    return monitors;
}

X11DragMonitors::~X11DragMonitors() {
    // The application object may already be gone when this runs.
    if (m_installed && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11DragMonitors::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType == "xcb_generic_event_t") handle(message);
    // Qt (and the pointer follower) see every event too.
    return false;
}

void X11DragMonitors::handle(const void* message) {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client, so it is masked off before the type is
    // compared.
    if ((event->response_type & 0x7f) != XCB_GE_GENERIC) return;
    const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    // Every extension's generic events share one type; the opcode tells whose this is.
    if (generic->extension != m_opcode) return;
    switch (generic->event_type) {
    case XCB_INPUT_RAW_BUTTON_PRESS:
    case XCB_INPUT_RAW_BUTTON_RELEASE: {
        // The raw event names the device's own button; which of the first
        // three is the left one is the server's mapping to tell. The wheel's
        // clicks (4 to 7) and the side buttons change nothing.
        const auto* raw = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event);
        if (raw->detail < 1 || raw->detail > 3) return;
        const bool held = leftHeld();
        // Only the change from held to not held is an end. With the left button down, a right
        // click still finds it held and emits nothing; letting go of the left then emits
        // leftMouseUp once.
        if (m_held && !held) {
            m_held = false;
            emit leftMouseUp();
        } else {
            m_held = held;
        }
        return;
    }
    case XCB_INPUT_RAW_MOTION:
        // Ownership is asked at each motion. A press in the program's own windows still sets
        // m_held, so its release is reported even though its drag is not.
        if (m_held && !(m_ownPress && m_ownPress())) emit leftMouseDragged();
        return;
    default: return;
    }
}

bool X11DragMonitors::leftHeld() const {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    // This waits for the server's answer, which is why handle() asks on button events and not on
    // every motion. A missing reply counts as not held.
    auto* reply = xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, root), nullptr);
    const bool held = reply && (reply->mask & XCB_BUTTON_MASK_1);
    // xcb allocates the reply with malloc and leaves freeing it to the caller; a null one is fine
    // here.
    std::free(reply);
    return held;
}
