/*
 * Carries window requests over to Qt flags and asks the X server whether clear pixels will blend
 * with what lies behind. The flag setters share setWindowFlagOnce. Qt hides a widget whose window
 * flags change, so a visible one needs orderFront afterwards to be seen again.
 */
#include "platform/desktop/screens/QtWindowServer.h"

#include "platform/desktop/input/X11RawInput.h"

#include <QGuiApplication>
#include <QWidget>

#include <cstdlib>

#include <xcb/xcb.h>

namespace {

// Changing a flag on a shown widget makes its window anew; set each only when it differs.
void setWindowFlagOnce(QWidget& window, Qt::WindowType flag, bool on) {
    if (window.windowFlags().testFlag(flag) != on) window.setWindowFlag(flag, on);
}

}  // namespace

void QtWindowServer::setLevel(QWidget& window, int level) {
    setWindowFlagOnce(window, Qt::WindowStaysOnTopHint, level > 0);
}

void QtWindowServer::setCollectionBehavior(QWidget& window, int behavior) {
    if (behavior & kIgnoresCycle) setWindowFlagOnce(window, Qt::Tool, true);
}

void QtWindowServer::setHasShadow(QWidget& window, bool shadow) {
    setWindowFlagOnce(window, Qt::NoDropShadowWindowHint, !shadow);
}

void QtWindowServer::setIgnoresMouseEvents(QWidget& window, bool ignores) {
    setWindowFlagOnce(window, Qt::WindowTransparentForInput, ignores);
    // The flag makes the whole window let input through at the window system; the attribute makes
    // Qt itself pass the widget over when delivering mouse events.
    window.setAttribute(Qt::WA_TransparentForMouseEvents, ignores);
}

void QtWindowServer::orderFront(QWidget& window) {
    window.show();
    // Windows drawn into memory only have no stacking order.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) window.raise();
}

void QtWindowServer::orderOut(QWidget& window) { window.hide(); }

bool QtWindowServer::blendsClearPixels() const {
    xcb_connection_t* connection = X11RawInput::qtConnection();
    if (!connection) return true;
    // An atom keeps its value while the server runs, so one lookup is enough. 0 means not known
    // yet, and a failed lookup is tried again on the next call.
    if (!m_compositorAtom) {
        static constexpr char kName[] = "_NET_WM_CM_S0";
        auto* atom =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr);
        m_compositorAtom = atom ? atom->atom : 0;
        std::free(atom);
        if (!m_compositorAtom) return true;
    }
    auto* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, m_compositorAtom), nullptr);
    // The owner is asked for on every call, as a compositor can start or stop at any time. A
    // missing reply counts as blending; only a definite "no owner" gives false.
    const bool composited = !owner || owner->owner != XCB_NONE;
    std::free(owner);
    return composited;
}
