#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "support/TestHost.h"
#include "support/XvfbDisplay.h"

// The running program on a real (virtual) X server: a drag made with XTest
// on the desktop, outside the program's windows, arms the drop window (it
// grows to catch the drop) and the button's release disarms it. The window's
// rules are tested on the simulated desktop; this checks that the X server's
// own buttons reach it.
TEST(RealDrag, ADragElsewhereOnTheDesktopArmsTheDropWindowAndItsReleaseDisarmsIt) {
    if (!XvfbDisplay::isInstalled())
        GTEST_SKIP() << "Xvfb is not installed (scripts/deps.sh installs xvfb); this test needs a real X server";
    TestHost env;
    XvfbDisplay x(QSize(1280, 800));
    ASSERT_TRUE(x.isRunning()) << x.problem().toStdString();

    QProcess program;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", env.home());
    environment.insert("DISPLAY", x.name());
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("BRIMVALE_SCENARIO", "");  // this desktop's own drags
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

    // A screen without a notch: a small strip at rest, wide and tall when armed.
    const QSize rest(170, 22), armed(150 + 420, 130);
    ASSERT_TRUE(x.waitForWindow(program.processId(), rest, 60)) << "the drop window never showed";

    x.movePointer(300, 500);
    x.pressButton(1);
    x.movePointer(320, 480);
    x.movePointer(340, 460);
    EXPECT_TRUE(x.waitForWindow(program.processId(), armed, 60)) << "a drag on the desktop arms the drop window";
    x.releaseButton(1);
    EXPECT_TRUE(x.waitForWindow(program.processId(), rest, 60)) << "its release disarms it";
}
