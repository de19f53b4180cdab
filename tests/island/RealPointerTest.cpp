#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <memory>

#include "support/TestHost.h"
#include "support/XvfbDisplay.h"

// The running program on a real (virtual) X server: the pointer, moved as a
// mouse moves it or put somewhere at once as a remote desktop puts it, opens
// the island and closes it again. Hover's rules are tested on the simulated
// desktop; this checks that the program follows the X server's pointer at
// all now that it reads it only when the server says it moved.
class RealPointer : public testing::Test {
protected:
    static constexpr QSize kScreen{1280, 800};
    // A screen without a notch: a small black island that takes the pointer
    // where it is drawn and nowhere else.
    static bool closed(const XvfbDisplay::Shape& s) { return s.drawn.height() < 40 && s.input == s.drawn; }
    static bool open(const XvfbDisplay::Shape& s) { return s.drawn.height() > 60 && s.input == s.drawn; }

    void SetUp() override {
        if (!XvfbDisplay::isInstalled())
            GTEST_SKIP() << "Xvfb is not installed (scripts/deps.sh installs xvfb); this test needs a real X server";
        x = std::make_unique<XvfbDisplay>(kScreen);
        ASSERT_TRUE(x->isRunning()) << x->problem().toStdString();

        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", env.home());
        environment.insert("DISPLAY", x->name());
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("BRIMVALE_SCENARIO", "");  // this desktop's own screen and pointer
        environment.remove("BRIMVALE_CLOCK");
        environment.remove("BRIMVALE_OUT");
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(qEnvironmentVariable("BRIMVALE_BINARY"), {});
        ASSERT_TRUE(program.waitForStarted(30'000));

        const auto found = x->waitForWindow(program.processId(), QSize(900, 420), 60);
        ASSERT_TRUE(found) << "the island's panel never showed";
        window = *found;
        ASSERT_TRUE(x->waitForShape(window, closed, 60)) << "idle island: " << x->shapeOf(window).drawn.height();
    }

    void TearDown() override {
        if (program.state() == QProcess::NotRunning) return;
        program.terminate();
        if (program.waitForFinished(10'000)) return;
        program.kill();
        program.waitForFinished();
    }

    // Where a point of the window is on the screen: the panel hangs from the
    // top of the screen, centred.
    static QPoint onScreen(QPoint inWindow) { return inWindow + QPoint((kScreen.width() - 900) / 2, 0); }

    TestHost env;
    std::unique_ptr<XvfbDisplay> x;
    QProcess program;
    uint32_t window = 0;
};

TEST_F(RealPointer, MovingOntoTheIslandOpensItAndMovingAwayClosesIt) {
    x->movePointer(kScreen.width() / 2, 5);
    EXPECT_TRUE(x->waitForShape(window, open, 60)) << "the pointer on the island opens it";

    x->movePointer(kScreen.width() / 2, kScreen.height() - 100);
    EXPECT_TRUE(x->waitForShape(window, closed, 60)) << "the pointer gone, the island closes";

    // Put somewhere at once, as a remote desktop does: no raw motion, but the
    // open island's window sees the pointer leave.
    x->movePointer(kScreen.width() / 2, 5);
    ASSERT_TRUE(x->waitForShape(window, open, 60));
    x->warpPointer(kScreen.width() / 2, kScreen.height() - 100);
    EXPECT_TRUE(x->waitForShape(window, closed, 60)) << "a pointer warped off the island closes it";
}

TEST_F(RealPointer, APointerPutOntoTheClosedIslandAtOnceOpensIt) {
    const QRect island = x->shapeOf(window).drawn;

    // Beside the island, in the window's clear part, clicks go to whatever
    // lies below.
    const QPoint beside = onScreen(QPoint(island.left() - 60, island.center().y()));
    x->warpPointer(beside.x(), beside.y());
    x->sync();
    EXPECT_NE(x->windowUnderPointer(), window) << "the clear window around the island lets the pointer through";

    // Low on the island: the drop target's strip over the notch, a window
    // of the program's own, covers its top.
    const QPoint on = onScreen(QPoint(island.center().x(), island.bottom() - 3));
    x->warpPointer(on.x(), on.y());
    EXPECT_TRUE(x->waitForShape(window, open, 60)) << "a pointer warped onto the closed island opens it";
    EXPECT_EQ(x->windowUnderPointer(), window);

    x->warpPointer(kScreen.width() / 2, kScreen.height() - 100);
    EXPECT_TRUE(x->waitForShape(window, closed, 60)) << "and warped away, it closes again";
}
