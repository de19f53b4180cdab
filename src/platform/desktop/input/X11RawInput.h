#pragma once

#include <cstdint>

struct xcb_connection_t;

// XInput2 raw events on the root windows, which the X server sends whatever
// window the pointer is over. Several watchers on one connection share the
// root windows' one selection for the master devices, so each adds its
// events to what is selected already rather than replacing it.
namespace X11RawInput {

// Qt's own connection to the X server; none when Qt does not run on X11.
xcb_connection_t* qtConnection();

// The XInput2 extension's major opcode on `connection`, after agreeing on
// version 2.0 or later where no one has yet; none (0) when the server offers
// no usable XInput2.
uint8_t opcode(xcb_connection_t* connection);

// Adds `mask` (XCB_INPUT_XI_EVENT_MASK_RAW_…) to the raw events selected for
// the master devices on every root window; false when the server refuses.
bool select(xcb_connection_t* connection, uint32_t mask);

}  // namespace X11RawInput
