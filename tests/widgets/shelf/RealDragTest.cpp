#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <optional>

#include "support/TestHost.h"
#include "support/XvfbDisplay.h"

namespace {

// The real program on an X server of its own (one that a compositor runs
// on, or none), following this desktop's drags.
struct ProgramOnX {
    TestHost env;
    XvfbDisplay x{QSize(1280, 800)};
    QProcess program;

    explicit ProgramOnX(bool composited) {
        if (!x.isRunning()) return;
        if (composited) x.actAsCompositor();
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
        program.waitForStarted(30'000);
    }
    ~ProgramOnX() {
        if (program.state() == QProcess::NotRunning) return;
        program.terminate();
        if (program.waitForFinished(10'000)) return;
        program.kill();
        program.waitForFinished();
    }
    bool isRunning() const { return x.isRunning() && program.state() == QProcess::Running; }
    std::string problem() const { return x.isRunning() ? "the program did not start" : x.problem().toStdString(); }
    qint64 pid() const { return program.processId(); }
    void dragOnTheDesktop() {
        x.movePointer(300, 500);
        x.pressButton(1);
        x.movePointer(320, 480);
        x.movePointer(340, 460);
    }
};

// A screen without a notch: a small strip at rest, wide and tall when armed.
const QSize kRest(170, 22), kArmed(150 + 420, 130);

}  // namespace

// The running program on a real (virtual) X server with a compositor: a
// drag made with XTest on the desktop, outside the program's windows, arms
// the drop window (it grows to catch the drop) and the button's release
// disarms it. The window's rules are tested on the simulated desktop; this
// checks that the X server's own buttons reach it.
TEST(RealDrag, ADragElsewhereOnTheDesktopArmsTheDropWindowAndItsReleaseDisarmsIt) {
    if (!XvfbDisplay::isInstalled())
        GTEST_SKIP() << "Xvfb is not installed (scripts/deps.sh installs xvfb); this test needs a real X server";
    ProgramOnX run(true);
    ASSERT_TRUE(run.isRunning()) << run.problem();

    ASSERT_TRUE(run.x.waitForWindow(run.pid(), kRest, 60)) << "the drop window never showed";
    run.dragOnTheDesktop();
    EXPECT_TRUE(run.x.waitForWindow(run.pid(), kArmed, 60)) << "a drag on the desktop arms the drop window";
    run.x.releaseButton(1);
    EXPECT_TRUE(run.x.waitForWindow(run.pid(), kRest, 60)) << "its release disarms it";
}

// Without a compositor a clear window shows black: the drop window is on
// the screen only while a drag elsewhere has armed it, and leaves when the
// button is released, never showing as a strip behind the island.
TEST(RealDrag, WithoutACompositorTheDropWindowShowsOnlyWhileArmed) {
    if (!XvfbDisplay::isInstalled())
        GTEST_SKIP() << "Xvfb is not installed (scripts/deps.sh installs xvfb); this test needs a real X server";
    ProgramOnX run(false);
    ASSERT_TRUE(run.isRunning()) << run.problem();

    // Dragged until the program, once up, arms its drop window.
    std::optional<uint32_t> armed;
    for (int attempt = 0; attempt < 24 && !armed; ++attempt) {
        run.dragOnTheDesktop();
        armed = run.x.waitForWindow(run.pid(), kArmed, 5);
        if (!armed) run.x.releaseButton(1);
    }
    ASSERT_TRUE(armed) << "a drag on the desktop arms the drop window";
    run.x.releaseButton(1);
    EXPECT_TRUE(run.x.waitForNoWindow(run.pid(), kArmed, 60)) << "its release disarms it";
    EXPECT_FALSE(run.x.waitForWindow(run.pid(), kRest, 0)) << "and at rest it is off the screen";
}
