/*
 * Runs reports, scripted ones and real child processes, and collects each answer in an Outcome.
 * Scripted runs need only the test clock. A real child's output and exit arrive through Qt's event
 * loop, so waitFor() turns that loop, while the time limit follows the test clock and is reached
 * without waiting.
 */
#include "platform/desktop/machine/ProcessBluetoothReport.h"
#include "platform/sim/machine/SimBluetoothReport.h"
#include "support/TestHost.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// One run's answer, once it has come.
struct Outcome {
    bool answered = false;
    std::optional<QByteArray> output;

    // The returned function keeps this object's address, so the Outcome must stay where it is
    // until no answer can come any more. A second answer fails the test instead of quietly
    // replacing the first.
    BluetoothReport::Answer receiver() {
        return [this](std::optional<QByteArray> o) {
            EXPECT_FALSE(answered) << "answered twice";
            answered = true;
            output = std::move(o);
        };
    }
};

// Lets a real child's pipe and end reach the report; returns once it answered.
void waitFor(const Outcome& outcome) {
    while (!outcome.answered) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace

TEST(SimBluetoothReport, AnswersAsScriptedWithinTheTimeLimit) {
    TestHost env;
    SimBluetoothReport& report = env.host().bluetoothReport();
    // Plain texts (null for none) keep the table free of objects to destroy.
    const auto bytes = [](const char* text) -> std::optional<QByteArray> {
        // Null becomes no value, while "" becomes an array that is present but empty: a failed
        // launch and a program that printed nothing must stay distinct.
        if (text == nullptr) return std::nullopt;
        return QByteArray(text);
    };
    const struct {
        const char* why;
        const char* scriptedOutput;
        double delay;
        bool hang;
        double answersAt;
        const char* output;
    } cases[] = {
        {"not scripted: the launch fails", nullptr, 0, false, 0, nullptr},
        {"a report", "{}", 0, false, 0, "{}"},
        {"empty output", "", 0, false, 0, ""},
        {"a slow report", "{}", 3, false, 3, "{}"},
        {"slower than the limit", "{}", 40, false, 15, nullptr},
        {"a hang", "{}", 0, true, 15, nullptr},
    };
    for (const auto& c : cases) {
        report.setScript({bytes(c.scriptedOutput), c.delay, c.hang});
        Outcome outcome;
        // Taken before the run, so the later comparison sees only timers this run left behind.
        const int timers = env.clock().scheduledCount();
        report.run(outcome.receiver());
        if (c.answersAt > 0) {
            // Checks both sides of the due moment: for an answer at 15 s, nothing at 14.99 and the
            // answer by 15.01.
            env.clock().advance(c.answersAt - 0.01);
            EXPECT_FALSE(outcome.answered) << c.why;
        }
        env.clock().advance(0.02);
        EXPECT_TRUE(outcome.answered) << c.why;
        EXPECT_EQ(outcome.output, bytes(c.output)) << c.why;
        // A run that is over wakes the program no more: its time limit (or a
        // late answer) is taken away with it.
        EXPECT_EQ(env.clock().scheduledCount(), timers) << c.why;
        // For the report delayed by 40 s this reaches 45.01, past the moment its late output would
        // have come; the receiver would fail on it.
        env.clock().advance(30);  // nothing more comes
    }
    EXPECT_EQ(report.runs(), 6);
    // The 40 s report and the hang. The failed launch also answers none but does not count as a
    // timeout.
    EXPECT_EQ(report.timedOut(), 2);
}

TEST(ProcessBluetoothReport, ReadsTheChildsOutputAndIgnoresItsExitStatus) {
    TestHost env;
    ProcessBluetoothReport report(env.clock(), "/bin/sh",
                                  {"-c", "printf '{\"SPBluetoothDataType\": []}'; echo noise >&2; exit 3"});
    Outcome outcome;
    report.run(outcome.receiver());
    waitFor(outcome);
    EXPECT_EQ(outcome.output, QByteArray(R"({"SPBluetoothDataType": []})")) << "standard error is not read";
}

TEST(ProcessBluetoothReport, AProgramThatCannotBeLaunchedAnswersNone) {
    TestHost env;
    ProcessBluetoothReport report(env.clock(), env.home() + "/no-such-profiler", {});
    Outcome outcome;
    report.run(outcome.receiver());
    waitFor(outcome);
    EXPECT_EQ(outcome.output, std::nullopt);
}

TEST(ProcessBluetoothReport, AChildStillRunningAfterFifteenSecondsIsKilledAndAnswersNone) {
    TestHost env;
    // With exec the shell becomes the sleep itself, so killing the one child leaves no sleeper
    // running.
    ProcessBluetoothReport report(env.clock(), "/bin/sh", {"-c", "exec sleep 600"});
    Outcome outcome;
    report.run(outcome.receiver());
    const QList<QProcess*> children = report.findChildren<QProcess*>();
    ASSERT_EQ(children.size(), 1);
    // Starting takes real time, which the test clock does not measure, so the child must be up
    // before the clock moves toward the limit.
    ASSERT_TRUE(children.front()->waitForStarted());
    env.clock().advance(14.9);
    EXPECT_FALSE(outcome.answered);
    EXPECT_EQ(children.front()->state(), QProcess::Running);
    // Now at 15.1 s, just past the limit.
    env.clock().advance(0.2);
    EXPECT_TRUE(outcome.answered);
    EXPECT_EQ(outcome.output, std::nullopt);
    EXPECT_EQ(children.front()->state(), QProcess::NotRunning) << "the child is killed, not left behind";
}
