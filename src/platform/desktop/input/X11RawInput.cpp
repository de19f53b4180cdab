/*
 * Reaches XInput2 over Qt's own xcb connection and widens the root windows' event selection for
 * the master devices. A caller takes the connection from qtConnection and passes it on; opcode
 * accepts null, while select needs a real one. select tries selectOnce first and negotiates a
 * version only after a failure, and selectOnce asks selectedOn for each root's current mask so
 * that it can merge.
 */
#include "platform/desktop/input/X11RawInput.h"

#include <QGuiApplication>

#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace {

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// What is selected for the master devices on `root` already (0 for nothing).
uint32_t selectedOn(xcb_connection_t* connection, xcb_window_t root) {
    const Reply<xcb_input_xi_get_selected_events_reply_t> reply(
        xcb_input_xi_get_selected_events_reply(connection, xcb_input_xi_get_selected_events(connection, root), nullptr),
        &std::free);
    if (!reply) return 0;
    for (auto it = xcb_input_xi_get_selected_events_masks_iterator(reply.get()); it.rem;
         xcb_input_event_mask_next(&it)) {
        if (it.data->deviceid != XCB_INPUT_DEVICE_ALL_MASTER || it.data->mask_len < 1) continue;
        // The first word covers event types 0 to 31, the same single word selectOnce sends back.
        return xcb_input_event_mask_mask(it.data)[0];
    }
    return 0;
}

bool selectOnce(xcb_connection_t* connection, uint32_t mask) {
    struct {
        // The mask must follow its header directly in memory: the request gets only &head and
        // reads mask_len words, here one, from behind it.
        xcb_input_event_mask_t head;
        uint32_t mask;
    } selection{};
    selection.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    selection.head.mask_len = 1;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it)) {
        // With 0x2 selected and 0x4 asked for, 0x6 is sent.
        selection.mask = selectedOn(connection, it.data->root) | mask;
        const auto cookie = xcb_input_xi_select_events_checked(connection, it.data->root, 1, &selection.head);
        // Waits for the server's verdict; roots handled before a refusal keep their widened mask.
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
            std::free(error);
            return false;
        }
    }
    return true;
}

}  // namespace

namespace X11RawInput {

xcb_connection_t* qtConnection() {
    if (!qGuiApp) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

uint8_t opcode(xcb_connection_t* connection) {
    if (!connection) return 0;
    // The connection caches and owns this data, so it is not freed here.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_input_id);
    if (!extension || !extension->present) return 0;
    return extension->major_opcode;
}

bool select(xcb_connection_t* connection, uint32_t mask) {
    if (selectOnce(connection, mask)) return true;
    // Qt agrees on an XInput2 version for its connection where it uses
    // XInput2 itself; where it did not, agree on the first one and retry.
    const Reply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 0), nullptr),
        &std::free);
    if (!version || version->major_version < 2) return false;
    return selectOnce(connection, mask);
}

}  // namespace X11RawInput
