#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "support/TestHost.h"
#include "support/XvfbDisplay.h"

// The running program on a real (virtual) X server: the pointer, moved as a
// mouse moves it, opens the island and closes it again. Hover's rules are
// tested on the simulated desktop; this checks that the program follows the
// X server's pointer at all now that it reads it only when it moves.
TEST(RealPointer, MovingOntoTheIslandOpensItAndMovingAwayClosesIt) {
    if (!XvfbDisplay::isInstalled())
        GTEST_SKIP() << "Xvfb is not installed (scripts/deps.sh installs xvfb); this test needs a real X server";
    TestHost env;
    const QSize screen(1280, 800);
    XvfbDisplay x(screen);
    ASSERT_TRUE(x.isRunning()) << x.problem().toStdString();

    QProcess program;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", env.home());
    environment.insert("DISPLAY", x.name());
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("BRIMVALE_SCENARIO", "");  // this desktop's own screen and pointer
    environment.remove("BRIMVALE_CLOCK");
    environment.remove("BRIMVALE_OUT");
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(qEnvironmentVariable("BRIMVALE_BINARY"), {});
    ASSERT_TRUE(program.waitForStarted(30'000));
    struct Stop {
        QProcess& p;
        ~Stop() {
            p.terminate();
            if (p.waitForFinished(10'000)) return;
            p.kill();
            p.waitForFinished();
        }
    } stop{program};

    const auto window = x.waitForWindow(program.processId(), QSize(900, 420), 60);
    ASSERT_TRUE(window) << "the island's panel never showed";
    // A screen without a notch: a small black island, letting the pointer through.
    const auto closed = [](const XvfbDisplay::Shape& s) { return !s.takesInput && s.drawn.height() < 40; };
    const auto open = [](const XvfbDisplay::Shape& s) { return s.takesInput && s.drawn.height() > 60; };
    ASSERT_TRUE(x.waitForShape(*window, closed, 60)) << "idle island: " << x.shapeOf(*window).drawn.height();

    x.movePointer(screen.width() / 2, 5);
    EXPECT_TRUE(x.waitForShape(*window, open, 60)) << "the pointer on the island opens it";

    x.movePointer(screen.width() / 2, screen.height() - 100);
    EXPECT_TRUE(x.waitForShape(*window, closed, 60)) << "the pointer gone, the island closes";

    // Put somewhere at once, as a remote desktop does: no raw motion, but the
    // open island's window sees the pointer leave.
    x.movePointer(screen.width() / 2, 5);
    ASSERT_TRUE(x.waitForShape(*window, open, 60));
    x.warpPointer(screen.width() / 2, screen.height() - 100);
    EXPECT_TRUE(x.waitForShape(*window, closed, 60)) << "a pointer warped off the island closes it";
}
