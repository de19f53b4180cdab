/*
 * Starts a private Xvfb process, connects to it over XCB, and sends pointer input and window
 * queries through that connection. The constructor ends with either m_connection set or a text in
 * m_problem; the methods that talk to the server use the connection unchecked, so isRunning() has
 * to hold first. The waits share one pattern: look at the server's present state, let nextEvent()
 * block until something arrives, then look again. Events are thrown away unread, since they only
 * say that another look is worthwhile.
 */
#include "support/XvfbDisplay.h"

#include <QDeadlineTimer>
#include <QRegion>
#include <QStandardPaths>

#include <cstdlib>
#include <memory>

#include <poll.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// XCB hands replies over as malloc'd memory that the caller must free. A failed request gives
// null, which becomes an empty pointer, so callers test the result before reading it.
template <class T>
Reply<T> reply(T* r) {
    return Reply<T>(r, &std::free);
}

}  // namespace

bool XvfbDisplay::isInstalled() { return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(); }

XvfbDisplay::XvfbDisplay(QSize size) {
    // The server picks a free display and tells its number on standard output.
    m_server.start(QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height())});
    if (!m_server.waitForStarted(30'000)) {
        m_problem = QStringLiteral("Xvfb did not start: ") + m_server.errorString();
        return;
    }
    // The number may arrive in pieces, so reading goes on until the newline that ends it. A server
    // that exits or stays silent for 30 s ends the loop without one.
    QByteArray number;
    while (!number.contains('\n') && m_server.waitForReadyRead(30'000)) number += m_server.readAllStandardOutput();
    if (!number.contains('\n')) {
        m_problem =
            QStringLiteral("Xvfb did not say its display: ") + QString::fromLocal8Bit(m_server.readAllStandardError());
        return;
    }
    // The newline is trimmed off: "99\n" gives ":99".
    m_name = ":" + QString::fromLatin1(number.trimmed());
    xcb_connection_t* connection = xcb_connect(m_name.toLatin1().constData(), nullptr);
    // xcb_connect() returns an object even when it fails, and that object still has to be
    // released. m_connection stays null, so isRunning() answers false.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        m_problem = QStringLiteral("no connection to Xvfb on ") + m_name;
        return;
    }
    m_connection = connection;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    // Windows appearing on the screen wake waitForWindow().
    const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // This mask reports children of the root being created, mapped, unmapped, resized or
    // destroyed, so it also wakes waitForNoWindow().
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &events);
    xcb_flush(m_connection);
}

// Also runs after a constructor that gave up early, so the connection may be null while the server
// process still runs. The server gets 10 s to end by itself before it is killed.
XvfbDisplay::~XvfbDisplay() {
    if (m_connection) xcb_disconnect(m_connection);
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(10'000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }
}

void XvfbDisplay::movePointer(int x, int y) {
    // Detail 0 makes the coordinates absolute on the root's screen. The flush sends the buffered
    // request but does not wait for it to be handled; sync() does that.
    xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, int16_t(x), int16_t(y), 0);
    xcb_flush(m_connection);
}

void XvfbDisplay::pressButton(int button) {
    // Button events carry no position of their own: the press lands wherever the pointer is by
    // then.
    xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, uint8_t(button), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(m_connection);
}

void XvfbDisplay::releaseButton(int button) {
    xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, uint8_t(button), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(m_connection);
}

void XvfbDisplay::sync() {
    // The server handles one client's requests in order, so a reply to this harmless query means
    // that all earlier requests are done. The answer itself does not matter.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

void XvfbDisplay::warpPointer(int x, int y) {
    xcb_warp_pointer(m_connection, XCB_NONE, m_root, 0, 0, 0, 0, int16_t(x), int16_t(y));
    xcb_flush(m_connection);
}

bool XvfbDisplay::nextEvent(const QDeadlineTimer& deadline) {
    xcb_flush(m_connection);
    // Events XCB has already read from the socket would not wake poll(), so its queue is looked at
    // first. Such an event counts even when the deadline has passed.
    if (auto* event = xcb_poll_for_event(m_connection)) {
        std::free(event);
        return true;
    }
    const qint64 left = deadline.remainingTime();
    if (left <= 0) return false;
    pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
    if (::poll(&fd, 1, int(left)) <= 0) return false;
    // The socket can turn readable without a whole event being there; the caller then just looks
    // once more. A closed connection is readable too, and the error check keeps that from looping.
    if (auto* event = xcb_poll_for_event(m_connection)) std::free(event);
    return !xcb_connection_has_error(m_connection);
}

// Goes through the root's direct children and returns the first that is viewable, has exactly this
// size and carries the pid. A window may vanish between two queries, so a missing reply skips it.
std::optional<uint32_t> XvfbDisplay::findWindow(qint64 pid, QSize size) {
    const auto pidAtom =
        reply(xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, 11, "_NET_WM_PID"), nullptr));
    const auto tree = reply(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!pidAtom || !tree) return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const xcb_window_t window = children[i];
        const auto attributes = reply(
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        const auto geometry =
            reply(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
        if (!geometry || geometry->width != size.width() || geometry->height != size.height()) continue;
        // The length 1 counts 32-bit units, so one pid is 4 bytes. A window without the property
        // yields length 0 and is skipped.
        const auto property = reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, pidAtom->atom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        if (!property || xcb_get_property_value_length(property.get()) != 4) continue;
        if (*static_cast<const uint32_t*>(xcb_get_property_value(property.get())) == uint32_t(pid)) return window;
    }
    return std::nullopt;
}

std::optional<uint32_t> XvfbDisplay::waitForWindow(qint64 pid, QSize size, double seconds) {
    const QDeadlineTimer deadline(qint64(seconds * 1000));
    for (;;) {
        if (const auto window = findWindow(pid, size)) {
            // Without this selection, changes of the window's shape would send no events and
            // waitForShape() would sleep through them.
            xcb_shape_select_input(m_connection, *window, 1);
            xcb_flush(m_connection);
            return window;
        }
        if (!nextEvent(deadline)) return std::nullopt;
    }
}

bool XvfbDisplay::waitForNoWindow(qint64 pid, QSize size, double seconds) {
    const QDeadlineTimer deadline(qint64(seconds * 1000));
    for (;;) {
        if (!findWindow(pid, size)) return true;
        if (!nextEvent(deadline)) return false;
    }
}

void XvfbDisplay::actAsCompositor() {
    static constexpr char kName[] = "_NET_WM_CM_S0";
    const auto atom =
        reply(xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, sizeof kName - 1, kName), nullptr));
    if (!atom) return;
    // A selection needs a window as its owner, so a 1x1 input-only one is made and never mapped.
    // The sync() below makes sure the server has handled the claim on return.
    const xcb_window_t owner = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, owner, m_root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(m_connection, owner, atom->atom, XCB_CURRENT_TIME);
    sync();
}

uint32_t XvfbDisplay::windowUnderPointer() {
    const auto pointer = reply(xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr));
    return pointer ? pointer->child : 0;
}

XvfbDisplay::Shape XvfbDisplay::shapeOf(uint32_t window) {
    const auto region = [&](xcb_shape_kind_t kind) {
        QRegion covered;
        const auto rectangles = reply(xcb_shape_get_rectangles_reply(
            m_connection, xcb_shape_get_rectangles(m_connection, window, kind), nullptr));
        // No reply, as for a window that is gone, counts as covering nothing.
        if (!rectangles) return covered;
        const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(rectangles.get());
        for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(rectangles.get()); ++i)
            covered |= QRect(r[i].x, r[i].y, r[i].width, r[i].height);
        return covered;
    };
    const QRegion drawn = region(XCB_SHAPE_SK_BOUNDING);
    // The server takes the pointer only where both shapes hold.
    return Shape{drawn.boundingRect(), (drawn & region(XCB_SHAPE_SK_INPUT)).boundingRect()};
}

bool XvfbDisplay::waitForShape(uint32_t window, const std::function<bool(const Shape&)>& done, double seconds) {
    // The shape is tested before the first wait, so one that already fits returns without any
    // event.
    const QDeadlineTimer deadline(qint64(seconds * 1000));
    for (;;) {
        if (done(shapeOf(window))) return true;
        if (!nextEvent(deadline)) return false;
    }
}
