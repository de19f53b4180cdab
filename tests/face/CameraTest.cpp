/*
 * Drives a Camera against a simulated host and a clock the test turns by hand, then compares the
 * host's recorded calls, the log lines and the frames handed on. Camera's methods queue their work
 * and return, so a test waits for the queue to drain before it reads a result. Frames take two
 * steps: the clock makes the host deliver a sample, and the camera then passes it to the handler
 * on its own queue. Most tests share a small fixture that does this waiting; the one with a
 * blocked handler turns the clock directly instead.
 */
#include "face/Camera.h"
#include "support/TestHost.h"

#include <QRegularExpression>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace {

// A 640×480 frame of one colour, told apart by its blue byte.
FrameBuffer frameOf(uchar blue) {
    FrameBuffer frame;
    // Four bytes a pixel make rows of 2560 bytes and a picture of 1,228,800 bytes. Blue is the
    // first byte of each pixel, hence the loop's step of 4, and bytes[0] is enough to tell which
    // frame a handler got.
    frame.width = 640;
    frame.height = 480;
    frame.bytesPerRow = 640 * 4;
    frame.bytes = QByteArray(frame.bytesPerRow * frame.height, char(0));
    for (qsizetype i = 0; i < frame.bytes.size(); i += 4) frame.bytes[i] = char(blue);
    return frame;
}

// The bool in a format says whether it supports Center Stage, so the default device has one format
// and no Center Stage.
SimCameraHost::Device device(const QString& id, const QString& name, CameraHost::Kind kind,
                             QList<SimCameraHost::Format> formats = {{"640x480", false}}) {
    SimCameraHost::Device d;
    d.id = id;
    d.name = name;
    d.kind = kind;
    d.formats = formats;
    return d;
}

// The order of the members matters: the camera is built from the two above it and is destroyed
// before them, so the host and clock it refers to outlive it.
struct World {
    TestHost env;
    SimCameraHost& cameras = env.host().form<SimCameraHost>();
    Camera camera{cameras, env.clock()};

    // Runs the clock's due work, then whatever that queued on the camera.
    void advance(double seconds) {
        // A start() may still be queued here. Without this wait the clock could move before the
        // host was running, and which frames came would depend on thread timing.
        camera.waitUntilIdle();
        env.clock().advance(seconds);
        camera.waitUntilIdle();
    }
    // Waits first, so the lines of operations queued so far are in the list.
    QStringList log() {
        camera.waitUntilIdle();
        return env.logMessages();
    }
    // The text goes into the pattern unescaped and is anchored at the start of the line, so the
    // two leading spaces of "  camera: " have to be given.
    QStringList lines(const QString& start) { return log().filter(QRegularExpression("^" + start)); }
};

}  // namespace

TEST(Camera, OperationsRunOnTheHostInCallOrder) {
    World w;
    w.camera.start(Camera::Source::builtIn);
    // Nothing has turned Center Stage on or changed the format, so these calls leave no trace in
    // the host's list below.
    w.camera.setCenterStage(false);
    w.camera.restoreFormat();
    w.camera.setWantsPreview(false);
    w.camera.stop();
    w.camera.start(Camera::Source::builtIn);
    w.camera.waitUntilIdle();
    // Two starts give one "open" and one "addInput": the second start finds the same source
    // attached and goes straight to startRunning. The camera's name is still logged again, because
    // the session had been stopped.
    EXPECT_EQ(w.cameras.calls(), (QStringList{"open builtin", "addInput builtin", "preset 640x480", "startRunning",
                                              "stopRunning", "startRunning"}))
        << "the input stays attached across a stop";
    EXPECT_EQ(w.lines("  camera: "), (QStringList{"  camera: FaceTime HD Camera", "  camera: FaceTime HD Camera"}))
        << "one line per start of a stopped session";
}

TEST(Camera, ASecondStartOfARunningSessionDoesNothing) {
    World w;
    w.camera.start(Camera::Source::builtIn);
    // Serves as a marker. A start that really starts the session turns identity back on, so
    // finding it still off shows that the second start() left early.
    w.camera.setWantsIdentity(false);
    w.camera.start(Camera::Source::builtIn);
    w.camera.waitUntilIdle();
    EXPECT_EQ(w.lines("  camera: ").size(), 1);
    EXPECT_FALSE(w.camera.wantsIdentity()) << "the running session's identity work is left alone";
}

TEST(Camera, StartingAStoppedSessionTurnsIdentityBackOn) {
    // The flag follows the last effective step: a start that brings up a stopped session sets it,
    // and a setWantsIdentity(false) after that start clears it again.
    const struct {
        const char* what;
        std::function<void(Camera&)> steps;
        bool expected;
    } cases[] = {
        {"switched off before the start",
         [](Camera& c) {
             c.setWantsIdentity(false);
             c.start(Camera::Source::builtIn);
         },
         true},
        {"switched off after the start",
         [](Camera& c) {
             c.start(Camera::Source::builtIn);
             c.setWantsIdentity(false);
         },
         false},
        {"off, stopped and started again",
         [](Camera& c) {
             c.start(Camera::Source::builtIn);
             c.setWantsIdentity(false);
             c.stop();
             c.start(Camera::Source::builtIn);
         },
         true},
        {"a start that finds no camera changes nothing",
         [](Camera& c) {
             // The default devices include no iPhone, so this start fails before it would touch
             // the flag.
             c.setWantsIdentity(false);
             c.start(Camera::Source::iPhone);
         },
         false},
    };
    for (const auto& c : cases) {
        // A new World for each case, so neither the flag nor a running session carries over.
        World w;
        c.steps(w.camera);
        w.camera.waitUntilIdle();
        EXPECT_EQ(w.camera.wantsIdentity(), c.expected) << c.what;
    }
}

TEST(Camera, AnIPhoneWithoutAContinuityCameraGivesNoFrames) {
    World w;
    int frames = 0;
    w.camera.setOnFrame([&frames](const FrameBuffer&) { ++frames; });
    // These frames repeat ten times a second with no delay. A session left running would deliver
    // some within the second advanced below, which gives the count of zero its meaning.
    w.cameras.setFrames({{frameOf(1)}, 10, true, 0, 0});
    w.camera.start(Camera::Source::builtIn);
    // The built-in camera is started and stopped before the clock moves, but its input stays
    // attached. The iPhone start must therefore remove that input even though it finds nothing to
    // put in its place.
    w.camera.stop();
    w.camera.start(Camera::Source::iPhone);
    w.advance(0);
    w.advance(1);
    EXPECT_TRUE(w.cameras.calls().contains("removeInputs")) << "the built-in camera is let go";
    EXPECT_TRUE(w.cameras.inputs().isEmpty());
    EXPECT_FALSE(w.cameras.isRunning());
    EXPECT_EQ(w.log().last(), "  camera: no iPhone camera available");
    EXPECT_EQ(frames, 0);
}

TEST(Camera, TheIPhoneReplacesTheBuiltInCameraWhenConnected) {
    World w;
    w.cameras.setDevices({device("builtin", "FaceTime HD Camera", CameraHost::Kind::builtIn),
                          device("phone", "Ada's iPhone Camera", CameraHost::Kind::continuity)});
    w.camera.start(Camera::Source::builtIn);
    // The source changes while the session runs. The phone must replace the built-in input, not
    // join it, and its name is not logged because no stopped session was started.
    w.camera.start(Camera::Source::iPhone);
    w.camera.waitUntilIdle();
    EXPECT_EQ(w.cameras.inputs(), QList<QString>{"phone"});
    EXPECT_EQ(w.lines("  camera: "), QStringList{"  camera: FaceTime HD Camera"})
        << "the running session keeps running with its new input";
}

TEST(Camera, NoBuiltInCameraAndACameraThatWillNotOpen) {
    // Two different failures end in one message: no device at all, and a device that is present
    // but refuses to open.
    for (const bool withDevice : {false, true}) {
        World w;
        if (!withDevice) w.cameras.setDevices({});
        // Without the permission the simulated camera will not open.
        if (withDevice) w.cameras.setPermission(CameraHost::Permission::denied);
        w.camera.start(Camera::Source::builtIn);
        EXPECT_EQ(w.lines("  camera: "), QStringList{"  camera: no MacBook camera available"}) << withDevice;
        EXPECT_FALSE(w.cameras.isRunning());
    }
}

TEST(Camera, MirrorSwitchesFormatThenCenterStageAndPutsBothBack) {
    World w;
    // Format 0 is active at first and lacks Center Stage, format 1 has it. The mirror moves from 0
    // to 1, turns Center Stage on and off there, and restoreFormat() goes back to 0.
    w.cameras.setDevices(
        {device("builtin", "Studio Camera", CameraHost::Kind::builtIn, {{"hd", false}, {"wide", true}})});
    w.camera.setWantsPreview(true);
    w.camera.start(Camera::Source::builtIn);
    w.camera.setWantsIdentity(false);
    w.camera.preferCenterStageFormat();
    w.camera.setCenterStage(true);
    w.camera.setCenterStage(false);
    w.camera.restoreFormat();
    w.camera.setWantsPreview(false);
    w.camera.stop();
    // lines() waits for the queue, so the host can be read directly in the checks after it.
    EXPECT_EQ(w.lines("mirror: "),
              (QStringList{"mirror: switched to a Center Stage format", "mirror: Center Stage on — active=true",
                           "mirror: Center Stage off — active=false"}));
    EXPECT_EQ(w.cameras.activeFormat("builtin"), 0) << "the format from before the mirror";
    EXPECT_TRUE(w.cameras.calls().contains("centerStage cooperative off"));
}

TEST(Camera, ARefusedLockKeepsTheFormat) {
    World w;
    w.cameras.setDevices(
        {device("builtin", "Studio Camera", CameraHost::Kind::builtIn, {{"hd", false}, {"wide", true}})});
    w.cameras.setLockRefusal("The device is in use by another application");
    w.camera.start(Camera::Source::builtIn);
    // The switch needs the device lock, which is refused, so format 0 stays active. That is why
    // the next call finds a format without Center Stage and logs the second line.
    w.camera.preferCenterStageFormat();
    w.camera.setCenterStage(true);
    // Adds no third line: Center Stage was not turned on, so there is nothing to turn off.
    w.camera.setCenterStage(false);
    EXPECT_EQ(w.lines("mirror: "),
              (QStringList{"mirror: couldn't set a Center Stage format — The device is in use by another application",
                           "mirror: no Center Stage — Studio Camera doesn't support it in this format"}));
    EXPECT_EQ(w.cameras.activeFormat("builtin"), 0);
    w.cameras.setLockRefusal("");
    w.camera.restoreFormat();
    w.camera.waitUntilIdle();
    EXPECT_EQ(w.cameras.activeFormat("builtin"), 0) << "the remembered format set again, a harmless repeat";
}

TEST(Camera, CenterStageItDidNotTakeIsLeftAlone) {
    World w;
    // The active format, 0, already supports Center Stage this time. No switch is needed, nothing
    // is remembered, and the later restoreFormat() has nothing to set.
    w.cameras.setDevices(
        {device("builtin", "Studio Camera", CameraHost::Kind::builtIn, {{"wide", true}, {"hd", false}})});
    w.camera.start(Camera::Source::builtIn);
    w.camera.preferCenterStageFormat();
    // Center Stage may have been turned on by someone else, so an "off" without an "on" of this
    // camera's own must not reach the host.
    w.camera.setCenterStage(false);
    w.camera.restoreFormat();
    w.camera.waitUntilIdle();
    EXPECT_TRUE(w.lines("mirror: ").isEmpty());
    // The filters match parts of a call's text; the "preset 640x480" of the start contains neither
    // word and does not disturb the check.
    EXPECT_FALSE(w.cameras.calls().filter("centerStage").size() || w.cameras.calls().filter("format").size())
        << w.cameras.calls().join(", ").toStdString();
}

TEST(Camera, NoCenterStageFormatAtAll) {
    World w;
    w.camera.start(Camera::Source::builtIn);
    w.camera.preferCenterStageFormat();
    w.camera.restoreFormat();
    EXPECT_EQ(w.lines("mirror: "), QStringList{"mirror: FaceTime HD Camera has no Center Stage format at all"});
    // The current format is remembered even when the search finds none to switch to, so restoring
    // sets format 0 again. Where the active format already supports Center Stage, no such call is
    // made.
    EXPECT_TRUE(w.cameras.calls().contains("format builtin 0")) << "the remembered format is set again";
}

TEST(Camera, TheFirstFrameAfterEachStartIsLoggedOnce) {
    World w;
    // Atomic because the handler runs on the camera's queue while the test reads the count from
    // its own thread.
    std::atomic<int> frames = 0;
    w.camera.setOnFrame([&frames](const FrameBuffer&) { ++frames; });
    // Samples come every 0.1 s after a delay of 0.5 s, and the first two carry no image. They fall
    // at 0.5 and 0.6, so the first picture is due at 0.7 s, the time the log line gives.
    w.cameras.setFrames({{frameOf(1), frameOf(2)}, 10, true, 0.5, 2});
    w.camera.start(Camera::Source::builtIn);
    w.advance(0);
    // Stops between the last empty sample at 0.6 and the first picture at 0.7.
    w.advance(0.65);
    EXPECT_EQ(frames, 0) << "samples without an image reach no handler";
    // Onto the first picture, and then on.
    w.advance(0.1);
    // Lets many more frames through, so that a single line in the log means something.
    w.advance(1.25);
    EXPECT_EQ(w.lines("  camera: first"), QStringList{"  camera: first frame after 0.7 s (640x480)"})
        << "the samples without an image come first and count for nothing";
    EXPECT_GT(frames, 0);
    w.camera.stop();
    w.advance(0);
    // Read only after advance(0) has let the queued stop reach the host; a count taken earlier
    // could still grow for a good reason.
    const int delivered = w.cameras.framesDelivered();
    w.advance(5);
    EXPECT_EQ(w.cameras.framesDelivered(), delivered) << "a stopped camera gets nothing";
    w.camera.start(Camera::Source::builtIn);
    w.advance(0);
    // One second is past the 0.7 s to the first picture, so the second start logs its own line.
    w.advance(1);
    EXPECT_EQ(w.lines("  camera: first").size(), 2);
}

TEST(Camera, ASlowHandlerLeavesTheMainLoopTurningAndOneFrameWaiting) {
    World w;
    // Keeps the handler inside its first call until the test lets go. Once the value is set the
    // wait returns at once, so the handler's later call is not held up.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::mutex seenMutex;
    QList<int> seen;
    std::atomic<bool> busy = false;
    w.camera.setOnFrame([&](const FrameBuffer& frame) {
        {
            // The lock covers the append alone and is released before the long wait.
            std::lock_guard lock(seenMutex);
            seen.append(uchar(frame.bytes[0]));
        }
        // The first frame's analysis takes long: its handler holds the queue.
        busy = true;
        released.wait();
    });
    QList<FrameBuffer> pictures;
    for (int i = 1; i <= 6; ++i) pictures.append(frameOf(uchar(i)));
    // Six pictures, shown once and not repeated, numbered 1 to 6 by their blue byte.
    w.cameras.setFrames({pictures, 10, false, 0, 0});
    w.camera.start(Camera::Source::builtIn);
    w.camera.waitUntilIdle();
    // Turns the clock directly, as World::advance() would wait for the queue that the handler is
    // blocking and never return. The loop below then waits until frame 1 is inside the handler;
    // otherwise a later frame could take its place while it was still waiting.
    w.env.clock().advance(0);
    while (!busy) std::this_thread::yield();
    // Meanwhile the main thread goes on and the camera keeps delivering.
    w.env.clock().advance(1);
    // Ten a second puts all six within this one second. The count is the host's own and includes
    // frames the handler will not see.
    EXPECT_EQ(w.cameras.framesDelivered(), 6);
    release.set_value();
    w.camera.waitUntilIdle();
    std::lock_guard lock(seenMutex);
    // Frame 1 was being handled, 2 to 5 were each replaced while waiting, and 6 was the one
    // waiting when the handler came free.
    EXPECT_EQ(seen, (QList<int>{1, 6})) << "the frames that came meanwhile gave way to the latest";
}

TEST(Camera, RequestAccessAsksOnlyWhileUndecided) {
    // In the cases already decided, the prompt's answer is the opposite of the expected result.
    // Taking the answer instead of the permission would therefore fail the test, even without the
    // count of prompts.
    const struct {
        CameraHost::Permission permission;
        bool answer;
        bool granted;
        int prompts;
    } cases[] = {
        {CameraHost::Permission::authorized, false, true, 0},
        {CameraHost::Permission::notDetermined, true, true, 1},
        {CameraHost::Permission::notDetermined, false, false, 1},
        {CameraHost::Permission::denied, true, false, 0},
        {CameraHost::Permission::restricted, true, false, 0},
    };
    for (const auto& c : cases) {
        TestHost env;
        auto& cameras = env.host().form<SimCameraHost>();
        cameras.setPermission(c.permission);
        cameras.setPromptAnswer(c.answer);
        // Empty until the callback runs, so a callback that is not called differs from a refusal.
        // With these hosts it is called before requestAccess() returns.
        std::optional<bool> granted;
        Camera::requestAccess(cameras, [&granted](bool g) { granted = g; });
        EXPECT_EQ(granted, c.granted) << int(c.permission);
        EXPECT_EQ(cameras.prompts(), c.prompts) << int(c.permission);
    }
}

TEST(Camera, ADesktopWithoutCenterStageKeepsTheInterfacesAnswers) {
    // A camera host that offers frames and nothing of Center Stage, as this desktop's V4L2 one.
    struct Plain final : CameraHost {
        // Nothing of Center Stage is overridden, so those questions get the base class's own
        // answers. The struct is declared before the camera and so outlives it.
        bool running = false;
        Permission permission() const override { return Permission::authorized; }
        void askPermission(std::function<void(bool)> done) override { done(true); }
        bool has(Kind kind) const override { return kind == Kind::builtIn; }
        std::optional<QString> open(Kind kind) override {
            return kind == Kind::builtIn ? std::optional<QString>("Integrated Camera") : std::nullopt;
        }
        bool isRunning() const override { return running; }
        void startRunning() override { running = true; }
        void stopRunning() override { running = false; }
        void setFrameHandler(FrameHandler) override {}
    } plain;
    TestHost env;
    Camera camera{plain, env.clock()};
    camera.start(Camera::Source::builtIn);
    camera.preferCenterStageFormat();
    camera.setCenterStage(true);
    camera.setCenterStage(false);
    camera.restoreFormat();
    camera.stop();
    // Without World the test has to wait itself before it reads the log or the host's state.
    camera.waitUntilIdle();
    // Both the search for a format and the switching on are reported, while switching off and
    // restoring stay silent because neither had been done.
    EXPECT_EQ(env.logMessages(),
              (QStringList{"  camera: Integrated Camera", "mirror: Integrated Camera has no Center Stage format at all",
                           "mirror: no Center Stage — Integrated Camera doesn't support it in this format"}));
    EXPECT_FALSE(plain.running);
}
