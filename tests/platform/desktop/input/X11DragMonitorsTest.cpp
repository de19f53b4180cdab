#include "platform/desktop/input/X11DragMonitors.h"
#include "support/XvfbDisplay.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>

#include <xcb/xcb.h>

namespace {

// The program's side of an X server: its own connection, whose events go to
// the monitors, and a record of what they said.
struct Watcher {
    xcb_connection_t* connection;
    bool ownPress = false;
    std::unique_ptr<X11DragMonitors> monitors;
    QStringList said;

    explicit Watcher(const QString& display)
        : connection(xcb_connect(display.toLatin1().constData(), nullptr)),
          monitors(X11DragMonitors::watch(connection, [this] { return ownPress; })) {
        if (!monitors) return;
        QObject::connect(monitors.get(), &GlobalMouseMonitors::leftMouseDragged, [this] {
            // One line per stretch of drag events, so the count of motions does not matter.
            if (said.isEmpty() || said.last() != "dragged") said.append("dragged");
        });
        QObject::connect(monitors.get(), &GlobalMouseMonitors::leftMouseUp, [this] { said.append("up"); });
    }
    ~Watcher() {
        monitors.reset();
        xcb_disconnect(connection);
    }
    // Hands the monitors every event the server sent for what `x` did so far.
    void settle(XvfbDisplay& x) {
        x.sync();
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            monitors->handle(event);
            std::free(event);
        }
    }
};

}  // namespace

// A drag in another application, made with XTest as a mouse makes it: the
// left button held and moving is a drag, its release the end; a click, the
// other buttons and the wheel are not, nor a drag in the program's own windows.
TEST(X11DragMonitors, TheLeftButtonHeldAndMovingIsADragAndItsReleaseTheEnd) {
    if (!XvfbDisplay::isInstalled())
        GTEST_SKIP() << "Xvfb is not installed (scripts/deps.sh installs xvfb); this test needs a real X server";
    XvfbDisplay x(QSize(800, 600));
    ASSERT_TRUE(x.isRunning()) << x.problem().toStdString();
    Watcher w(x.name());
    ASSERT_TRUE(w.monitors) << "XInput2 raw events on Xvfb";
    x.movePointer(100, 100);
    w.settle(x);
    EXPECT_TRUE(w.said.isEmpty()) << "moving with no button is no drag";

    x.pressButton(1);
    w.settle(x);
    EXPECT_TRUE(w.said.isEmpty()) << "a press alone is no drag";
    x.movePointer(200, 150);
    x.movePointer(300, 200);
    w.settle(x);
    EXPECT_EQ(w.said, QStringList{"dragged"});
    x.releaseButton(1);
    x.movePointer(350, 250);
    w.settle(x);
    EXPECT_EQ(w.said, (QStringList{"dragged", "up"})) << "released, moving is no drag";

    w.said.clear();
    x.pressButton(1);
    x.releaseButton(1);
    w.settle(x);
    EXPECT_EQ(w.said, QStringList{}) << "a click without motion arms nothing (nor ends anything)";

    for (const int button : {3, 4, 5}) {
        x.pressButton(button);
        x.movePointer(120 + button, 120);
        x.releaseButton(button);
        w.settle(x);
        EXPECT_EQ(w.said, QStringList{}) << "button " << button;
    }

    // The program's own window took the press: its drag is its own.
    w.ownPress = true;
    x.pressButton(1);
    x.movePointer(400, 300);
    w.settle(x);
    EXPECT_EQ(w.said, QStringList{});
    x.releaseButton(1);
    w.settle(x);
    EXPECT_EQ(w.said, QStringList{"up"}) << "the release still ends whatever was armed";
}
