/*
 * Builds bare X events in memory, with only the fields that tell their kind, and checks which of
 * them X11PointerMotion::announcesMotion accepts; no X server is needed.
 */
#include "platform/desktop/input/X11PointerMotion.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

// A pointer warped onto a window makes no raw motion, only the window's own
// enter, leave and motion: those count too, and nothing else Qt's windows get.
TEST(X11PointerMotion, RawMotionAndTheWindowsOwnCrossingsAndMotionCountAsMotion) {
    // The server assigns an extension's opcode at run time, so it is passed in and a made-up
    // number serves here.
    constexpr int kOpcode = 131;
    const auto core = [](uint8_t type, bool sent = false) {
        xcb_generic_event_t event{};
        // X sets the top bit of the type on events made with SendEvent: an enter event, type 7,
        // arrives as 0x87 and must still be recognised.
        event.response_type = uint8_t(type | (sent ? 0x80 : 0));
        return X11PointerMotion::announcesMotion(&event, kOpcode);
    };
    const auto generic = [](int extension, uint16_t type) {
        xcb_ge_generic_event_t event{};
        event.response_type = XCB_GE_GENERIC;
        event.extension = uint8_t(extension);
        event.event_type = type;
        return X11PointerMotion::announcesMotion(&event, kOpcode);
    };
    EXPECT_TRUE(generic(kOpcode, XCB_INPUT_RAW_MOTION)) << "the pointer moved anywhere";
    EXPECT_TRUE(generic(kOpcode, XCB_INPUT_MOTION));
    EXPECT_TRUE(generic(kOpcode, XCB_INPUT_ENTER));
    EXPECT_TRUE(core(XCB_MOTION_NOTIFY));
    EXPECT_TRUE(core(XCB_ENTER_NOTIFY));
    EXPECT_TRUE(core(XCB_ENTER_NOTIFY, true)) << "a sent event is still one";
    EXPECT_TRUE(generic(kOpcode, XCB_INPUT_LEAVE)) << "warped away from the island";
    EXPECT_TRUE(core(XCB_LEAVE_NOTIFY));

    EXPECT_FALSE(generic(kOpcode, XCB_INPUT_BUTTON_PRESS));
    EXPECT_FALSE(generic(kOpcode, XCB_INPUT_RAW_BUTTON_PRESS));
    // Event numbers are only unique within one extension, so the opcode has to match as well.
    EXPECT_FALSE(generic(kOpcode + 1, XCB_INPUT_RAW_MOTION)) << "another extension's event of that number";
    EXPECT_FALSE(core(XCB_EXPOSE));
    EXPECT_FALSE(core(XCB_KEY_PRESS));
}
