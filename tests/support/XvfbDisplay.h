#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

struct xcb_connection_t;

// A private X server (Xvfb) for one test, and a connection to it through
// which the test moves the real pointer (XTest, as a device would) and reads
// what a program's windows cover (their shapes). Waits here are for the X
// server's events, each with a generous limit that only ends a test gone
// wrong.
class XvfbDisplay {
public:
    // What a shaped window covers: the bounding box of its drawn part, and
    // that of the part where it takes the pointer (drawn and in its input
    // shape), in the window's coordinates.
    struct Shape {
        QRect drawn;
        QRect input;
        bool takesInput() const { return !input.isEmpty(); }
    };

    static bool isInstalled();

    // Starts Xvfb with one screen of `size`; see isRunning() and problem().
    explicit XvfbDisplay(QSize size);
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool isRunning() const { return m_connection != nullptr; }
    // Why it is not running.
    const QString& problem() const { return m_problem; }
    // The DISPLAY value, ":N".
    const QString& name() const { return m_name; }

    // Moves the pointer to (x, y) on the screen, as a mouse would.
    void movePointer(int x, int y);
    // Presses or releases pointer button `button` (1 the left), as a mouse would.
    void pressButton(int button);
    void releaseButton(int button);
    // Returns once the server has handled everything asked of it so far
    // (the input made above included).
    void sync();
    // Puts the pointer at (x, y) at once (XWarpPointer, as a remote desktop
    // does): no device moved, so no raw motion.
    void warpPointer(int x, int y);
    // The top-level window of process `pid` of that size, once it is mapped;
    // none after `seconds`.
    std::optional<uint32_t> waitForWindow(qint64 pid, QSize size, double seconds);
    // Waits until process `pid` has no mapped top-level window of that size;
    // false when it still has one after `seconds`.
    bool waitForNoWindow(qint64 pid, QSize size, double seconds);
    // Takes the selection a compositing manager holds for the screen
    // (_NET_WM_CM_S0), as one does when it starts, so programs take the
    // desktop for composited. Before the program under test starts.
    void actAsCompositor();
    // The top-level window that has the pointer, as the server picks it for
    // clicks (input shapes counted); 0 for none (the screen's root).
    uint32_t windowUnderPointer();
    Shape shapeOf(uint32_t window);
    // Waits until `done` holds, checking at every change of the window's
    // shape; false when it still does not after `seconds`.
    bool waitForShape(uint32_t window, const std::function<bool(const Shape&)>& done, double seconds);

private:
    // Waits for the next X event up to the deadline; false once it passed.
    bool nextEvent(const QDeadlineTimer& deadline);
    std::optional<uint32_t> findWindow(qint64 pid, QSize size);

    QProcess m_server;
    QString m_name;
    QString m_problem;
    xcb_connection_t* m_connection = nullptr;
    uint32_t m_root = 0;
};
