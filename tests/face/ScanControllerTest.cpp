/*
 * Drives a scan controller through scans, set-up and the mirror on a simulated desktop whose clock
 * moves when a test advances it. Scripted faces pass through a real analyzer to the controller,
 * whose results are read from the model's phases, the log and the keys typed. A test sets its
 * script and settings, starts an activity, then runs pending work or advances the clock before it
 * looks. Camera work happens on a queue of its own, so its flags are read after waiting for that
 * queue. Most times in the tests follow from ten frames a second, the first at 0.1 s.
 */
#include "base/GreetingName.h"
#include "base/SettingsKeys.h"
#include "face/FaceStore.h"
#include "face/ScanController.h"
#include "face/UnlockPassword.h"
#include "face/Unlocker.h"
#include "face/vision/FaceAnalyzer.h"
#include "platform/Threads.h"
#include "platform/screens/Screens.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "support/TestSessionKeys.h"

#include <gtest/gtest.h>

#include <numbers>
#include <thread>

namespace {

// A `top` of 32 stands for a notch and 0 for a screen without one, which is what decides whether a
// camera is assumed behind the screen. Every screen gets the same frame, so two of them differ
// just by id and notch.
ScreenInfo display(quint32 id, double top) {
    ScreenInfo s;
    s.displayID = id;
    s.frame = QRectF(0, 0, 1512, 982);
    s.safeAreaTop = top;
    return s;
}

using Frame = SimFaceLandmarker::Frame;

// A scored frame of one face: this similarity to the enrolled face, eyes this open.
Frame face(double similarity, double openness = 0.3, float quality = 0.6f) {
    // The face count is left at its default. The default quality of 0.6 is high enough for a frame
    // to be scored; a test that wants a blurred frame passes something like 0.1.
    Frame f;
    f.similarity = similarity;
    f.openness = openness;
    f.quality = quality;
    return f;
}

Frame faces(int count) {
    Frame f;
    f.count = count;
    return f;
}

// All frames are alike, and `n` must not be negative because it is cast to an unsigned size. The
// landmarker repeats the last frame of a script, so the final run in a sequence goes on after its
// count is used up.
std::vector<Frame> matching(int n, double similarity = 0.9) { return std::vector<Frame>(size_t(n), face(similarity)); }

// The left side is taken by value, so joining scripts extends a copy and leaves the caller's
// script as it was.
std::vector<Frame> operator+(std::vector<Frame> a, const std::vector<Frame>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Eyes open, shut, open: a blink by the third frame.
std::vector<Frame> blinking(double similarity = 0.9) {
    // All three frames carry the given similarity, so a blink at 0.9 also brings three matching
    // votes, while one at 0.2 or 0.3 brings none.
    return {face(similarity, 0.3), face(similarity, 0.1), face(similarity, 0.3)};
}

}  // namespace

// Readable failures: a phase, a list of lines.
void PrintTo(const IslandPhase& phase, std::ostream* os) {
    *os << int(phase.kind) << " \"" << phase.caption.toStdString() << "\" \"" << phase.sub.toStdString() << "\"";
}
// GoogleTest finds this printer by the namespace of its argument, so it has to stand in Qt's
// namespace when Qt is built with one. Without one the macros expand to nothing.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QStringList& lines, std::ostream* os) {
    *os << "[" << lines.join(" / ").toStdString() << "]";
}
QT_END_NAMESPACE

namespace {

// A notched screen, the built-in camera giving ten frames a second, an
// enrolled face [1, 0], the account "Sam Appleseed" with its password saved,
// and the login window's field focused; the landmarker plays `script`.
struct World {
    // The host comes first because the members below take references to its parts. Members are
    // destroyed in reverse order, so it also goes last.
    TestHost env;
    TestModel model{env};
    FaceStore store{{env.host().keychain(), env.host().localDirectory(), env.host().notificationCenter(), env.clock()}};
    UnlockPassword password{{env.clock(), env.host().keychain(), env.host().localDirectory(), env.defaults()}};
    Unlocker unlocker{Unlocker::Services{env.host().screenLock(), env.host().accessibility(), env.host().keyEvents(),
                                         password, [this](double s) { env.host().threads().stall(s); }}};
    SimFaceLandmarker& landmarker = env.host().faceModels().landmarker();
    // The embedding comes from the script and not from the picture. Against the enrolled [1, 0] a
    // frame therefore scores exactly the similarity it was given.
    FaceAnalyzer analyzer{env.host().faceModels(),
                          [this](const FaceLandmarks&, const FrameBuffer&) { return landmarker.scriptedEmbedding(); }};
    // The controller asks through a callback and keeps no copy, so a test can clear this after the
    // controller was made.
    bool hasModel = true;
    std::unique_ptr<ScanController> controller;
    // Each phase as it was set, with the key presses typed by then.
    QStringList phases;
    // Every phase set, in order.
    std::vector<IslandPhase> phaseLog;

    // `sessionKeys`: a desktop whose session manager is asked to unlock in place of typing.
    explicit World(KeyEvents* sessionKeys = nullptr)
        : unlocker{Unlocker::Services{env.host().screenLock(), env.host().accessibility(),
                                      sessionKeys ? *sessionKeys : static_cast<KeyEvents&>(env.host().keyEvents()),
                                      password, [this](double s) { env.host().threads().stall(s); }}} {
        // The host is filled before the controller is made, and pending work is run in between, so
        // that the controller starts from a settled desktop and the notifications of the set-up
        // are not mistaken for events of a test.
        env.host().screens().setScreens({display(1, 32)});
        cadence(10, 0.1);
        // Saving a face returns an error if there is one, so false is success here. Saving the
        // password below returns true on success.
        EXPECT_FALSE(store.save({{1.0f, 0.0f}}));
        env.host().localDirectory().setFullName("Sam Appleseed");
        env.host().localDirectory().setPassword("correct horse");
        env.host().accessibility().setTrusted(true);
        env.host().accessibility().setCanPostEvents(true);
        EXPECT_TRUE(password.save(Secret::fromText("correct horse")));
        SimKeyEvents::LoginWindow window;
        window.focus = SimKeyEvents::Focus::field;
        env.host().keyEvents().show(window);
        env.clock().runPending();
        makeController();
        // `phases` gets a new entry when the caption differs from the last one, so progress
        // updates under one caption leave one line. The part before " |" is compared because the
        // key count after it may have changed. `phaseLog` keeps every change, which the progress
        // checks need.
        QObject::connect(&model, &IslandModel::changed, [this](IslandModel::Field field) {
            if (field != IslandModel::Field::phase) return;
            phaseLog.push_back(model.phase());
            const QString caption = model.phase().isIdle() ? QStringLiteral("idle") : model.phase().caption;
            if (phases.isEmpty() || phases.back().section(" |", 0, 0) != caption)
                phases.append(QStringLiteral("%1 | keys %2").arg(caption).arg(keys().counts().keyPairs));
        });
    }
    // The controller goes while the phase lists still exist. Left to member order it would be
    // destroyed after them, and a phase set during its end would make the handler above write to
    // lists already gone.
    ~World() { controller.reset(); }

    // The controller, made again; `releaseModels`: what lets the models go.
    void makeController(std::function<void()> releaseModels = {}) {
        // The old controller is dropped before the new one is built, so two never listen to the
        // same clock, lock screen and camera at once.
        controller.reset();
        controller = std::make_unique<ScanController>(
            model, ScanController::Services{env.clock(), env.defaults(), env.host().screenLock(), env.host().screens(),
                                            env.host().form<SimCameraHost>(), env.host().systemLog(), store, password,
                                            unlocker, env.host().biometrics(), env.host().localDirectory(), &analyzer,
                                            [this] { return hasModel; }, std::move(releaseModels)});
    }

    // The camera's frames: `fps` a second, the first `firstAfter` seconds after the start.
    void cadence(double fps, double firstAfter) {
        // The picture is a plain grey of 64 by 48 at four bytes a pixel, 12288 bytes in all. Its
        // content does not matter because the landmarker is scripted; its size is checked by the
        // mirror test. It loops, so the camera does not run dry during a long test.
        FrameBuffer picture;
        picture.width = 64;
        picture.height = 48;
        picture.bytesPerRow = 64 * 4;
        picture.bytes = QByteArray(picture.bytesPerRow * picture.height, char(40));
        SimCameraHost::Frames frames;
        frames.images = {picture};
        frames.fps = fps;
        frames.loop = true;
        frames.firstAfter = firstAfter;
        env.host().form<SimCameraHost>().setFrames(frames);
    }
    SimKeyEvents& keys() { return env.host().keyEvents(); }
    ScanController& scans() { return *controller; }
    // This replaces the whole script, so calling it in the middle of a test starts again at the
    // new first frame.
    void play(std::vector<Frame> script) { landmarker.setFrames(std::move(script)); }
    void advance(double seconds) { env.clock().advance(seconds); }
    // Pending work runs after the lock as well as after the wake, so the controller already knows
    // the screen is locked when the wake arrives. A wake on an unlocked screen is a different
    // case.
    void lockAndWake() {
        env.host().screenLock().setLocked(true);
        env.clock().runPending();
        env.host().screenLock().wake();
        env.clock().runPending();
    }
    void unlockScreen() {
        env.host().screenLock().setLocked(false);
        env.clock().runPending();
    }
    // Lines are matched by how they start. That makes the spaces count: "scan " leaves out "scan:
    // woke while locked", and the indented frame lines need their two leading blanks.
    QStringList log(const QString& start) const {
        QStringList found;
        for (const QString& line : env.logMessages())
            if (line.startsWith(start)) found.append(line);
        return found;
    }
    bool cameraRunning() { return env.host().form<SimCameraHost>().isRunning(); }
    // Nothing left behind once an activity ended: no camera, no time-out, no
    // task (but the keychain's access request an unlock makes, 1.5 s on).
    void expectQuiet(const char* what) {
        // The order matters: the keychain request is given its time to run, then the camera's
        // queue is drained, and the clock's tasks are counted last. Counting earlier would find
        // work that was about to finish by itself.
        advance(UnlockPassword::kAskDelay);
        scans().camera().waitUntilIdle();
        EXPECT_EQ(scans().mode(), ScanController::Mode::idle) << what;
        EXPECT_FALSE(cameraRunning()) << what;
        EXPECT_EQ(env.clock().scheduledCount(), 0) << what;
    }
};

}  // namespace

// A desktop's capture device is its built-in camera though no screen has a
// notch; only with no screen lit (the lid closed) is it out of sight.
TEST(ScanController, CameraSourceIsTheBuiltInCameraWhileAScreenIsLitThenTheIPhone) {
    using Device = SimCameraHost::Device;
    const QList<Device> builtIn{Device{"video0", "Integrated Camera", CameraHost::Kind::builtIn}};
    const QList<Device> phone{Device{"phone", "Ada's iPhone Camera", CameraHost::Kind::continuity}};
    // An invalid `useIPhone` leaves the setting unwritten, which is a different case from writing
    // false. An empty `expected` means that no camera may be used.
    const struct {
        const char* what;
        QList<ScreenInfo> screens;
        QList<Device> cameras;
        QVariant useIPhone;
        std::optional<Camera::Source> expected;
    } cases[] = {
        {"nothing", {}, {}, {}, std::nullopt},
        {"the lid closed over a camera", {}, builtIn, {}, std::nullopt},
        {"the lid closed, the iPhone chosen", {}, builtIn, true, Camera::Source::iPhone},
        {"a desktop's camera, no notch", {display(1, 0)}, builtIn, {}, Camera::Source::builtIn},
        {"its camera wins over the iPhone", {display(1, 0)}, builtIn, true, Camera::Source::builtIn},
        {"a screen without a camera", {display(1, 0)}, {}, {}, std::nullopt},
        {"an iPhone connected but not chosen", {display(1, 0)}, phone, {}, std::nullopt},
        {"the iPhone chosen", {display(1, 0)}, phone, true, Camera::Source::iPhone},
        {"the iPhone setting off", {display(1, 0)}, {}, false, std::nullopt},
        {"the setting not a Boolean", {display(1, 0)}, {}, QString("true"), std::nullopt},
        {"a notched second screen", {display(1, 0), display(2, 32)}, {}, {}, Camera::Source::builtIn},
        {"a notch wins over the iPhone", {display(1, 32)}, {}, true, Camera::Source::builtIn},
    };
    // Every row gets a host of its own, so a setting written for one row cannot decide the next.
    for (const auto& c : cases) {
        TestHost env;
        env.host().screens().setScreens(c.screens);
        env.host().form<SimCameraHost>().setDevices(c.cameras);
        if (c.useIPhone.isValid()) env.defaults().set(Settings::useIPhoneCamera.text(), c.useIPhone);
        EXPECT_EQ(ScanController::cameraSource(env.host().screens(), env.defaults(), env.host().cameraHost()),
                  c.expected)
            << c.what;
    }
}

// The simulated desktop: a screen without a notch and its capture device.
TEST(ScanController, ADesktopsCameraScansSetsUpAndMirrorsWithoutANotch) {
    World w;
    // The notched screen that the constructor set is replaced, so the camera has to be found by
    // its device. The blink is switched off below, which lets five matching frames, 0.5 s of them,
    // finish the scan.
    w.env.host().screens().setScreens({display(1, 0)});
    w.env.defaults().set(Settings::faceRequireBlink.text(), false);
    w.play(matching(10));
    w.lockAndWake();
    EXPECT_EQ(w.log("scan "), (QStringList{"scan start (lock screen) min=0.60 using MacBook camera"}));
    w.advance(1);
    EXPECT_EQ(w.log("scan end: MATCHED").size(), 1);
    w.unlockScreen();
    w.expectQuiet("after the unlock");

    w.scans().startMirror();
    w.env.clock().runPending();
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::mirroring);
    w.scans().stopMirror();
    // With no face in the frames the set-up can take no sample, so the mode seen below is that of
    // a set-up just begun.
    w.play({faces(0)});
    w.scans().startEnrollment();
    w.env.clock().runPending();
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::enrolling);
}

// A chosen name is trimmed and otherwise used whole, so "Dr. Who" keeps both words. A blank one,
// or a value that is not text, gives way to the first word of the full name, and a blank full name
// gives "there".
TEST(ScanController, GreetingNames) {
    const struct {
        QVariant chosen;
        const char* fullName;
        const char* expected;
    } cases[] = {
        {{}, "Sam Appleseed", "Sam"},
        {QString(" \tSammy \t"), "Sam Appleseed", "Sammy"},
        {QString("  \t "), "Sam Appleseed", "Sam"},
        {QString("Dr. Who"), "Sam Appleseed", "Dr. Who"},
        {{}, "  Sam  Appleseed", "Sam"},
        {{}, "", "there"},
        {{}, "   ", "there"},
        {true, "Sam", "Sam"},
    };
    for (const auto& c : cases) {
        TestHost env;
        if (c.chosen.isValid()) env.defaults().set(Settings::greetingName.text(), c.chosen);
        EXPECT_EQ(GreetingName::greeting(env.defaults(), c.fullName), c.expected) << c.fullName;
    }
}

TEST(ScanController, AcceptsOnTheEighthFrameOfAMixedSequence) {
    World w;
    w.env.defaults().set(Settings::faceRequireBlink.text(), false);
    // Four matches among seven, a blurred frame that neither votes nor breaks the run, then the fifth match.
    w.play({face(0.9), face(0.2), face(0.9), face(0.3), face(0.9), face(0.1), face(0.9), face(0.1, 0.3, 0.1f),
            face(0.95)});
    w.scans().startScan(false);
    w.env.clock().runPending();
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::scanning);
    EXPECT_EQ(w.log("scan start"), QStringList{"scan start min=0.60 using MacBook camera"});
    // Seven frames have come by 0.75 s, at 0.1 to 0.7 s, and the first, third, fifth and seventh
    // match. The blurred frame comes at 0.8 s and the fifth match at 0.9 s, inside the next step.
    w.advance(0.75);
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::scanning) << "four of seven scored frames";
    w.advance(0.2);
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::confirming) << "the fifth match, ninth frame";
    EXPECT_EQ(w.scans().judge().recent().size(), 8u) << "the blurred frame stayed out";
    EXPECT_EQ(w.log("  frame similarity=").size(), 8);
    EXPECT_EQ(w.log("  frame similarity=").back(), "  frame similarity=0.950 quality=0.60 blinked=no");
    EXPECT_EQ(w.env.host().systemLog().lines().filter("similarity ").back(),
              "similarity 0.950 min 0.60 quality 0.60 blinked false");
    // The frame lines say blinked=no and this one says yes: with no blink required, the scan ends
    // as if it had one.
    EXPECT_EQ(w.log("scan end"), QStringList{"scan end: MATCHED best=0.950 blinked=yes 10 fps"});
    EXPECT_EQ(w.model.phase(), IslandPhase::recognized("Hi, Sam"));
    // The match came at 0.9 s and the greeting lasts 0.8 s, so the sensor is asked at 1.7 s.
    // "Confirmed" then stands for 0.6 s, until 2.3 s; the steps below look at 2.25 s and 2.35 s.
    w.advance(0.8);
    EXPECT_EQ(w.env.host().biometrics().calls(), QStringList{"evaluate confirm it's you"});
    EXPECT_EQ(w.model.phase(), IslandPhase::recognized("Confirmed")) << "the sensor answered at once";
    // The first entry, the scan's own caption, is skipped. "Touch ID to confirm" is recorded
    // although the answer replaced it at once, which reading the model afterwards would not show.
    EXPECT_EQ(w.phases.mid(1), (QStringList{"Hi, Sam | keys 0", "Touch ID to confirm | keys 0", "Confirmed | keys 0"}));
    w.advance(0.5);
    EXPECT_EQ(w.model.phase(), IslandPhase::recognized("Confirmed")) << "0.6 s";
    w.advance(0.1);
    EXPECT_TRUE(w.model.phase().isIdle());
    w.expectQuiet("after the confirmation");
    EXPECT_EQ(w.keys().counts().keyPairs, 0) << "nothing is typed off the lock screen";
}

TEST(ScanController, AStrongerThresholdAppliesFromTheNextFrame) {
    World w;
    w.env.defaults().set(Settings::faceRequireBlink.text(), false);
    // Four frames match at the usual 0.6 before the bar is raised at 0.45 s. The fifth, at 0.5 s,
    // would have completed the match had the new bar waited for the next scan.
    w.play(matching(4, 0.7) + matching(20, 0.75));
    w.scans().startScan(false);
    w.advance(0.45);
    w.env.defaults().set(Settings::minSimilarity.text(), 0.8);
    w.advance(3);
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::scanning) << "0.75 no longer reaches 0.8";
    // This brings the clock to 5.45 s, past the scan's 5 s limit. The best similarity in the log
    // is 0.750, so frames below the new bar still count towards it.
    w.advance(2);
    EXPECT_EQ(w.model.phase(), IslandPhase::failed("Not recognized", "Try again or use Touch ID"));
    EXPECT_EQ(w.log("scan end"),
              QStringList{"scan end: REJECTED (Try again or use Touch ID) best=0.750 blinked=no failures=1 10 fps"});
}

TEST(ScanController, AMatchWaitsForItsBlinkThenFailsAtEightSeconds) {
    World w;
    // Two hundred frames last 20 s, longer than the 8 s the scan can take. Eye openness never
    // changes, so no blink is found.
    w.play(matching(200));
    w.scans().startScan(false);
    w.advance(0.55);
    EXPECT_EQ(w.model.phase(), IslandPhase::scanning("Blink to continue", "Face recognized"));
    w.scans().camera().waitUntilIdle();
    EXPECT_TRUE(w.scans().camera().wantsIdentity()) << "identity stays on while the blink is awaited";
    // The clock stands at 5.05 s. A scan that already matched is not rejected at its 5 s limit but
    // gets 3 s more, which puts the end at 8 s.
    w.advance(4.5);
    EXPECT_EQ(w.log("  matched but no blink yet"), QStringList{"  matched but no blink yet: allowing 3 s more"});
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::scanning);
    w.advance(2.9);
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::scanning) << "7.95 s";
    w.advance(0.1);
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::idle);
    EXPECT_EQ(w.model.phase(), IslandPhase::failed("Not recognized", "Try again or use Touch ID"));
    EXPECT_EQ(w.model.shakes(), 1);
    EXPECT_EQ(w.scans().failures(), 1);
    w.advance(1.5);
    EXPECT_TRUE(w.model.phase().isIdle()) << "the caption goes after 1.5 s";
    w.expectQuiet("after the rejection");
}

TEST(ScanController, OnlyAMatchingFrameAfterTheBlinkLetsTheScanGoOn) {
    World w;
    // Matched; then someone else comes into view and blinks; then the enrolled face again.
    w.play(matching(6) + blinking(0.2) + matching(3, 0.2) + matching(5));
    w.scans().startScan(false);
    w.advance(1.25);
    EXPECT_EQ(w.model.phase(), IslandPhase::scanning("Blink to continue", "Face recognized"))
        << "a stranger's blink completes nothing";
    w.advance(0.1);
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::confirming) << "the enrolled face after the blink";
}

TEST(ScanController, ABlinkBeforeTheMatchIsEnough) {
    World w;
    // The blinking frames match too, so the fifth match falls at 0.5 s with the blink already seen
    // and the prompt for it is never shown.
    w.play(blinking() + matching(10));
    w.scans().startScan(false);
    w.advance(0.55);
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::confirming);
    EXPECT_FALSE(w.phases.join("\n").contains("Blink to continue")) << w.phases.join("\n").toStdString();
}

TEST(ScanController, TwoFacesEndTheScanAtTheFirstSuchFrame) {
    World w;
    // The third frame, at 0.3 s, has two faces. It rejects the scan whatever the votes before it,
    // and the ten matching frames behind it are never used.
    w.play(matching(2) + std::vector<Frame>{faces(2)} + matching(10));
    w.scans().startScan(false);
    w.advance(0.35);
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::idle);
    EXPECT_EQ(w.scans().failures(), 1);
    EXPECT_EQ(w.log("scan end"), QStringList{"scan end: REJECTED (More than one face in view) best=0.900 "
                                             "blinked=no failures=1 10 fps"});
    EXPECT_EQ(w.model.phase(), IslandPhase::failed("Not recognized", "More than one face in view"));
}

TEST(ScanController, NoFaceEndsQuietlyAtTheTimeOut) {
    World w;
    // An empty view is not held against the user: the scan stops at exactly 5 s without a failure,
    // a shake or a caption. Counting it would let an empty chair pause face unlock.
    w.play({faces(0)});
    w.scans().startScan(false);
    w.advance(4.9);
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::scanning);
    w.advance(0.1);
    EXPECT_EQ(w.log("scan end"), QStringList{"scan end: no face found"});
    EXPECT_TRUE(w.model.phase().isIdle());
    EXPECT_EQ(w.scans().failures(), 0);
    EXPECT_EQ(w.model.shakes(), 0);
    w.expectQuiet("after a scan without a face");
}

// The landmarker (and with it the face model) goes once the camera has been
// stopped for the grace period; a scan within it finds them ready and starts
// the wait again, the mirror running at its end keeps them, and the next
// scan after it makes them again.
TEST(ScanController, TheModelsGoAGracePeriodAfterTheCameraStopsAndComeBackWithTheNextScan) {
    World w;
    const auto mainThread = std::this_thread::get_id();
    int releases = 0;
    // Letting the models go must happen on the camera's queue, where the analyzer works with them;
    // on the main thread it could run in the middle of a frame.
    w.makeController([&] {
        EXPECT_NE(std::this_thread::get_id(), mainThread) << "on the camera's queue";
        w.analyzer.releaseLandmarker();
        ++releases;
    });
    const auto made = [&] { return w.env.host().faceModels().landmarkersMade(); };
    // With no face in view the scan lasts its full time and stops the camera at the end, so the
    // wait for the models starts at a known moment. The assertion leaves just this lambda when it
    // fails, and the test goes on.
    const auto scanToTheEnd = [&] {
        w.scans().startScan(false);
        w.advance(ScanController::kBuiltInScan);
        ASSERT_EQ(w.scans().mode(), ScanController::Mode::idle);
    };
    // The clock starts the release, but the work itself runs on the camera's queue, so the count
    // is reliable once that queue is idle.
    const auto settle = [&](double seconds) {
        w.advance(seconds);
        w.scans().camera().waitUntilIdle();
    };
    w.play({faces(0)});
    scanToTheEnd();
    EXPECT_EQ(made(), 1);
    settle(ScanController::kModelGrace - 1);
    EXPECT_EQ(releases, 0);
    scanToTheEnd();
    EXPECT_EQ(made(), 1) << "still there";
    // Counted from the end of the first scan, the grace period has long passed by now. No release
    // yet shows that the first wait was dropped and did not run on beside the second.
    settle(ScanController::kModelGrace - 1);
    EXPECT_EQ(releases, 0) << "the second scan's end started the wait again";
    settle(1);
    EXPECT_EQ(releases, 1);
    scanToTheEnd();
    EXPECT_EQ(made(), 2) << "made again";

    w.scans().startMirror();
    w.env.clock().runPending();
    ASSERT_EQ(w.scans().mode(), ScanController::Mode::mirroring);
    // The wait begun by the last scan runs out here with the camera in use, so nothing may be
    // released. Stopping the mirror below starts a full wait of its own.
    settle(ScanController::kModelGrace + 1);
    EXPECT_EQ(releases, 1) << "the mirror still needs them";
    w.scans().stopMirror();
    settle(ScanController::kModelGrace);
    EXPECT_EQ(releases, 2);
    w.expectQuiet("once they are gone");
}

TEST(ScanController, ThreeRejectionsPauseTheLockScreenScansUntilTheUnlock) {
    World w;
    // Two faces reject a scan at its first frame, 0.1 s in, so each round needs 0.2 s for the
    // rejection and 1.5 s for its caption to go.
    w.play({faces(2)});
    for (int i = 0; i < 3; ++i) {
        w.scans().startScan(false);
        w.advance(0.2);
        w.advance(1.5);
    }
    EXPECT_EQ(w.scans().failures(), 3);
    // Off the lock screen the third rejection does not announce the pause in its caption, unlike
    // the lock-screen scan of the next test.
    EXPECT_EQ(w.phases.filter("Face unlock paused").size(), 0);
    EXPECT_EQ(w.log("scan end").size(), 3);
    w.lockAndWake();
    EXPECT_EQ(w.log("scan: woke while locked").size(), 1);
    EXPECT_EQ(w.log("scan start").size(), 3) << "the wake started nothing";
    EXPECT_TRUE(w.model.phase().isIdle()) << "and said nothing";
    // Asked for directly, a paused scan gives its reason, while the wake above stayed silent. The
    // screen is still locked here; the argument is what makes the controller speak.
    w.scans().startScan(false);
    EXPECT_EQ(w.model.phase(), IslandPhase::failed("Face unlock is paused", "Use Touch ID or your password"));
    w.advance(1.5);
    w.unlockScreen();
    EXPECT_EQ(w.scans().failures(), 0);
    w.scans().startScan(false);
    w.env.clock().runPending();
    EXPECT_EQ(w.log("scan start").size(), 4);
}

TEST(ScanController, TheThirdRejectionSaysFaceUnlockIsPaused) {
    World w;
    w.play({faces(2)});
    // Starting at two failures makes the very next rejection the third, without playing the two
    // before it.
    w.scans().setFailures(2);
    w.env.host().screenLock().setLocked(true);
    w.env.clock().runPending();
    w.scans().startScan(true);
    w.advance(0.2);
    EXPECT_EQ(w.model.phase(), IslandPhase::failed("Not recognized", "Face unlock paused until next unlock"));
}

TEST(ScanController, RefusalsSpeakOffTheLockScreenOnly) {
    // An empty `offLockScreen` means the refusal is silent there too and is told by its log line.
    // `lines` holds what starts with "scan ", so it is empty for the refusals that speak through a
    // phase.
    const struct {
        const char* what;
        std::function<void(World&)> setUp;
        std::optional<IslandPhase> offLockScreen;
        QStringList lines;
    } cases[] = {
        {"the lid closed",
         [](World& w) { w.env.host().screens().setScreens({}); },
         std::nullopt,
         {"scan skipped: lid closed (no built-in display)"}},
        {"no camera",
         [](World& w) {
             w.env.host().screens().setScreens({display(1, 0)});
             w.env.host().form<SimCameraHost>().setDevices({});
         },
         std::nullopt,
         {"scan skipped: no camera"}},
        {"no face model",
         [](World& w) { w.hasModel = false; },
         IslandPhase::failed("Face model missing", "Rebuild online; see the README"),
         {}},
        {"no face set up",
         [](World& w) { w.store.remove(); },
         IslandPhase::failed("No face set up", "Choose Set up face… in the menu"),
         {}},
        {"camera access off",
         [](World& w) { w.env.host().form<SimCameraHost>().setPermission(CameraHost::Permission::denied); },
         IslandPhase::failed("Camera access is off", "Allow it in System Settings"),
         {}},
    };
    for (const auto& c : cases) {
        // Both ways of starting are tried with a new World each. On the lock screen the expected
        // phase is idle for every row, while the log lines stay the same.
        for (const bool onLockScreen : {false, true}) {
            World w;
            c.setUp(w);
            w.env.clock().runPending();
            w.scans().startScan(onLockScreen);
            w.env.clock().runPending();
            EXPECT_EQ(w.scans().mode(), ScanController::Mode::idle) << c.what;
            const IslandPhase expected = onLockScreen ? IslandPhase::idle() : c.offLockScreen.value_or(IslandPhase{});
            EXPECT_EQ(w.model.phase(), expected) << c.what << onLockScreen;
            EXPECT_EQ(w.log("scan "), c.lines) << c.what;
        }
    }
    // With scanning on lock switched off, even the wake of a locked screen starts no scan.
    World w;
    w.env.defaults().set(Settings::scanOnLock.text(), false);
    w.lockAndWake();
    EXPECT_EQ(w.log("scan start").size(), 0) << "scans on the lock screen switched off";
}

TEST(ScanController, AnUnlockEndsALockScreenScan) {
    World w;
    // Two matches are too few to decide and the empty frames after them add none, so the scan is
    // still running when the unlock comes at 1 s. It then ends without a "scan end" line, being
    // neither a match nor a rejection.
    w.play(matching(2) + std::vector<Frame>{faces(0)});
    w.lockAndWake();
    EXPECT_EQ(w.log("scan start"), QStringList{"scan start (lock screen) min=0.60 using MacBook camera"});
    w.advance(1);
    w.unlockScreen();
    EXPECT_TRUE(w.model.phase().isIdle());
    EXPECT_FALSE(w.scans().onLockScreen());
    w.expectQuiet("after the unlock");
    EXPECT_EQ(w.log("scan end").size(), 0);
}

TEST(ScanController, StartingAgainWhileBusyDoesNothingButTheMirrorGivesWay) {
    World w;
    w.play({faces(0)});
    w.scans().startScan(false);
    // The second start comes 1 s into the scan. If it had restarted the time-out, the scan would
    // end at 6 s and not at the 5 s reached below.
    w.advance(1);
    w.scans().startScan(false);
    EXPECT_EQ(w.log("scan start").size(), 1);
    w.advance(4);
    EXPECT_EQ(w.log("scan end"), QStringList{"scan end: no face found"}) << "the first scan's time-out stands";

    w.scans().startMirror();
    // The third frame, at 0.3 s, is the first to become a preview. It has to exist before the scan
    // starts, or its removal would prove nothing.
    w.advance(0.35);
    ASSERT_EQ(w.scans().mode(), ScanController::Mode::mirroring);
    ASSERT_TRUE(w.model.preview().has_value());
    w.scans().startScan(false);
    w.env.clock().runPending();
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::scanning);
    EXPECT_FALSE(w.model.preview().has_value());
    EXPECT_EQ(w.log("scan start").size(), 2);
}

TEST(ScanController, ACaptionStaysWhenSomethingElseReplacedIt) {
    World w;
    // The rejection at 0.1 s plans to clear its caption 1.5 s later, at 1.6 s. The new scan starts
    // at 0.7 s and the check comes at 1.9 s, so that clearing has fallen due while the scan's own
    // caption was showing.
    w.play({faces(2)});
    w.scans().startScan(false);
    w.advance(0.2);
    w.play({faces(0)});
    w.advance(0.5);
    w.scans().startScan(false);
    w.advance(1.2);
    EXPECT_EQ(w.model.phase(), IslandPhase::scanning("Looking for you", "Hold still"))
        << "a new scan keeps its own phase";
}

namespace {

// Locks, wakes and plays a blink of frames far below the threshold, then a
// run of `run` frames at 0.75 and more at 0.65, so the vote falls at the
// run's fifth frame or the first after it.
void lockScreenMatch(World& w, int run) {
    // The blink fills frames 1 to 3 without matching. With a run of 5, frames 4 to 8 match at
    // 0.75; with a run of 4, frame 8 matches at 0.65 in place of the fifth. Either way the match
    // comes at 0.8 s, but 0.65 clears the 0.6 bar and not the 0.7 of a strong frame.
    Settings::faceUnlockEnabled.write(w.env.defaults(), true);
    w.play(blinking(0.3) + matching(run, 0.75) + matching(10, 0.65));
    w.lockAndWake();
}

}  // namespace

TEST(ScanController, AStrongRunOfFiveTypesThePasswordAfterUnlockingIsDrawn) {
    World w;
    lockScreenMatch(w, 5);
    w.advance(0.8);
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::confirming);
    EXPECT_EQ(w.scans().judge().bestStrongRun(), 5);
    // The greeting runs from 0.8 s to 1.6 s. Typing holds up the main thread, so the caption is
    // set first and the keys follow after a short wait; typed at once, the caption would not be
    // seen in time.
    w.advance(0.8);
    EXPECT_EQ(w.model.phase(), IslandPhase::recognized("Unlocking…"));
    EXPECT_EQ(w.keys().counts().keyPairs, 0) << "the island gets to draw the caption first";
    w.advance(ScanController::kPaintBeforeTyping);
    EXPECT_EQ(w.keys().counts().accepted, 1);
    EXPECT_FALSE(w.env.host().screenLock().isLocked());
    EXPECT_EQ(w.log("face unlock:"), QStringList{"face unlock: password typed (run of 5 ≥ 0.7)"});
    // The 13 key presses are the 13 characters of "correct horse", the space included. They appear
    // just at the last entry, so nothing was typed under an earlier caption.
    EXPECT_EQ(w.phases,
              (QStringList{"Looking for you | keys 0", "Hi, Sam | keys 0", "Unlocking… | keys 0", "idle | keys 13"}));
    w.expectQuiet("after the unlock");
}

TEST(ScanController, ARunOfFourPointsToTouchIDInstead) {
    World w;
    lockScreenMatch(w, 4);
    w.advance(0.85);
    EXPECT_EQ(w.scans().judge().bestStrongRun(), 4) << w.phases.join(" / ").toStdString();
    w.advance(0.8);
    EXPECT_EQ(w.model.phase(), IslandPhase::touchID("Touch ID to unlock")) << w.phases.join(" / ").toStdString();
    EXPECT_EQ(w.log("face unlock:"), QStringList{"face unlock: match not strong enough (best run 4, needed 5 ≥ 0.7)"});
    // The Touch ID caption began when the greeting ended at 1.6 s and stands for 10 s. The two
    // steps look at 11.55 s and 11.65 s, on either side of its end at 11.6 s.
    w.advance(9.9);
    EXPECT_EQ(w.model.phase(), IslandPhase::touchID("Touch ID to unlock"));
    w.advance(0.1);
    EXPECT_TRUE(w.model.phase().isIdle());
    EXPECT_EQ(w.keys().counts().keyPairs, 0);
    w.expectQuiet("after the Touch ID caption");
}

TEST(ScanController, WithFaceUnlockOffTheMatchOnlyPointsToTouchIDSilently) {
    World w;
    lockScreenMatch(w, 6);
    // The helper has just switched face unlock on, so it has to be switched off after that call.
    // No frame has come yet, so the whole scan runs with it off. The run is strong enough, and the
    // setting alone keeps the password from being typed.
    Settings::faceUnlockEnabled.write(w.env.defaults(), false);
    w.advance(1.7);
    EXPECT_EQ(w.model.phase(), IslandPhase::touchID("Touch ID to unlock"));
    EXPECT_EQ(w.log("face unlock:"), QStringList{});
}

TEST(ScanController, AWrongSavedPasswordIsNotTypedAgainUntilSavedAnew) {
    World w;
    // The account's password changes while the saved one stays "correct horse", so the 13 keys are
    // typed and refused and the screen remains locked.
    w.env.host().localDirectory().setPassword("new password");
    lockScreenMatch(w, 5);
    w.advance(1.7);
    EXPECT_EQ(w.keys().counts().keyPairs, 13);
    EXPECT_TRUE(w.env.host().screenLock().isLocked());
    // The controller gives the unlock about four seconds after typing before it decides that the
    // password failed. These steps look just before and just after that, at 5.6 s and 5.7 s.
    w.advance(3.9);
    EXPECT_EQ(w.log("face unlock: still").size(), 0);
    w.advance(0.1);
    EXPECT_EQ(w.log("face unlock: still"),
              QStringList{"face unlock: still locked after typing, falling back to Touch ID"});
    EXPECT_EQ(w.model.phase(), IslandPhase::touchID("Touch ID to unlock"));
    EXPECT_TRUE(w.password.isSuspect());
    w.advance(10);
    w.expectQuiet("after the fallback");

    // The screen never unlocked, so a wake by itself starts the second scan. The match is as
    // strong as the first, and the doubt about the saved password is what stops the typing.
    w.play(blinking(0.3) + matching(5, 0.75) + matching(10, 0.65));
    w.env.host().screenLock().wake();
    w.env.clock().runPending();
    w.advance(1.7);
    EXPECT_EQ(w.log("face unlock: skipped"),
              QStringList{"face unlock: skipped, saved password didn't unlock last time"});
    EXPECT_EQ(w.keys().counts().keyPairs, 13) << "nothing typed the second time";
    EXPECT_EQ(w.model.phase(), IslandPhase::touchID("Touch ID to unlock"));

    // Saving a password clears the doubt even though nothing has yet shown that the new one works.
    EXPECT_TRUE(w.password.save(Secret::fromText("new password")));
    EXPECT_FALSE(w.password.isSuspect());
    // Both the program's log and the system log are searched, since either could be read by
    // others.
    const QString logs = w.env.logMessages().join('\n') + w.env.host().systemLog().lines().join('\n');
    EXPECT_FALSE(logs.contains("correct horse"));
    EXPECT_FALSE(logs.contains("new password"));
}

// Nothing is typed where the session manager unlocks: a session left locked
// or a refusal marks no password (none can be saved there, and a mark left
// from before is only for typed ones), and every later match asks again.
TEST(ScanController, WhereTheSessionManagerUnlocksEveryMatchAsksItAgain) {
    TestSessionKeys session;
    World w(&session);
    // The mark is set after the password is removed, to leave a doubt with no password behind it.
    // For typed passwords such a mark would block the next attempt; here it must not.
    w.password.remove();
    w.password.markSuspect();
    // The screen is still locked from the time before, so a wake is enough, and 1.7 s covers the
    // match at 0.8 s, the greeting and the request.
    const auto matchAgain = [&w] {
        w.play(blinking(0.3) + matching(5, 0.75) + matching(10, 0.65));
        w.env.host().screenLock().wake();
        w.env.clock().runPending();
        w.advance(1.7);
    };
    lockScreenMatch(w, 5);
    w.advance(1.7);
    EXPECT_EQ(session.asked, 1);
    // The session was asked but nothing unlocked it, so after the usual wait the fallback to Touch
    // ID is logged. In the typed case this is the moment the password becomes suspect.
    w.advance(4);
    EXPECT_EQ(w.log("face unlock:"), (QStringList{"face unlock: password typed (run of 5 ≥ 0.7)",
                                                  "face unlock: still locked after typing, falling back to Touch ID"}));
    w.advance(10);
    w.expectQuiet("after the fallback");

    // A refusal is logged in the session manager's own words and leads straight to Touch ID. The
    // next match, with the refusal lifted, asks a third time.
    session.refusal = "logind refused (org.freedesktop.DBus.Error.AccessDenied: Permission denied)";
    matchAgain();
    EXPECT_EQ(session.asked, 2);
    EXPECT_EQ(w.log("face unlock: skipped"),
              QStringList{"face unlock: skipped, logind refused (org.freedesktop.DBus.Error.AccessDenied: "
                          "Permission denied)"});
    EXPECT_EQ(w.model.phase(), IslandPhase::touchID("Touch ID to unlock"));
    w.advance(10);

    session.refusal.reset();
    matchAgain();
    EXPECT_EQ(session.asked, 3);
    EXPECT_EQ(w.log("face unlock: password typed").size(), 2);
    w.unlockScreen();
    w.expectQuiet("after the unlock");
    EXPECT_EQ(w.log("face unlock: skipped, saved").size(), 0);
}

// The user coming back to the locked screen after it blanked for idleness
// starts a lock-screen scan, as the end of sleep does; going idle starts none.
TEST(ScanController, ComingBackToTheBlankedLockScreenStartsAScan) {
    // The lock and the idleness are both reported before anything is checked, so the empty log
    // covers going idle as well. Coming back is then the one event left that can start the scan.
    World w;
    w.play({faces(0)});
    w.env.host().screenLock().setLocked(true);
    w.env.host().screenLock().setIdle(true);
    w.env.clock().runPending();
    EXPECT_EQ(w.log("scan"), QStringList{});
    w.env.host().screenLock().setIdle(false);
    w.env.clock().runPending();
    EXPECT_EQ(w.log("scan"),
              (QStringList{"scan: woke while locked", "scan start (lock screen) min=0.60 using MacBook camera"}));
}

TEST(ScanController, TypingThatIsRefusedSaysWhy) {
    World w;
    // The permission to post events is taken away while the rest of the set-up stays good, so the
    // match is strong and the refusal comes from the typing alone.
    w.env.host().accessibility().setCanPostEvents(false);
    lockScreenMatch(w, 5);
    w.advance(1.7);
    EXPECT_EQ(w.log("face unlock:"), QStringList{"face unlock: skipped, Accessibility permission missing"});
    EXPECT_EQ(w.model.phase(), IslandPhase::touchID("Touch ID to unlock"));
}

TEST(ScanController, AnUnlockDuringTheGreetingTypesNothing) {
    World w;
    lockScreenMatch(w, 5);
    // At 0.9 s the greeting is showing, from 0.8 s to 1.6 s. The unlock comes inside it, and the
    // next step runs to 1.9 s, past the moment at which typing would have begun.
    w.advance(0.9);
    EXPECT_EQ(w.model.phase(), IslandPhase::recognized("Hi, Sam"));
    w.unlockScreen();
    w.advance(1);
    EXPECT_EQ(w.keys().counts().keyPairs, 0);
    EXPECT_TRUE(w.model.phase().isIdle());
    EXPECT_EQ(w.log("face unlock:"), QStringList{});
    w.expectQuiet("after the unlock");
}

TEST(ScanController, AConfirmationOffTheLockScreenEndsQuietlyOnAnyFailure) {
    const struct {
        // `after` is how long the prompt stands before it goes: a failed touch ends it at once,
        // and a sensor that never answers is given 10 s and then cancelled, which is the
        // "invalidate" call.
        SimBiometrics::Answer answer;
        double after;
        QStringList calls;
    } cases[] = {
        {SimBiometrics::Answer::fail, 0, {"evaluate confirm it's you"}},
        {SimBiometrics::Answer::none, 10, {"evaluate confirm it's you", "invalidate"}},
    };
    for (const auto& c : cases) {
        World w;
        w.env.defaults().set(Settings::faceRequireBlink.text(), false);
        w.env.host().biometrics().setAnswer(c.answer);
        w.play(matching(10));
        w.scans().startScan(false);
        // Matched at 0.5 s, greeted until 1.3 s.
        w.advance(1.29);
        EXPECT_EQ(w.model.phase(), IslandPhase::recognized("Hi, Sam"));
        w.advance(0.01);
        // For the failing sensor the phase is already idle at 1.3 s. For the silent one the prompt
        // has just appeared, and the steps below follow it to 11.29 s and 11.3 s.
        EXPECT_EQ(w.model.phase().isIdle(), c.after == 0) << "a failure ends it at once";
        if (c.after > 0) {
            w.advance(c.after - 0.01);
            EXPECT_EQ(w.model.phase(), IslandPhase::touchID("Touch ID to confirm"));
            w.advance(0.01);
        }
        EXPECT_TRUE(w.model.phase().isIdle());
        // The failing sensor's prompt came and went within one step, so the recorded phases are
        // the place to find it.
        EXPECT_TRUE(w.phases.contains("Touch ID to confirm | keys 0"));
        EXPECT_EQ(w.env.host().biometrics().calls(), c.calls);
        EXPECT_EQ(w.phases.filter("Confirmed").size(), 0);
        w.expectQuiet("after the confirmation");
    }
}

namespace {

// One face turned `yaw` degrees (positive to the user's left), tilted `pitch`
// degrees chin up when the frame has a pitch, with an embedding.
Frame posed(double yaw, std::optional<double> pitch = std::nullopt, std::optional<float> quality = 0.6f) {
    // The landmarker gives angles in radians, while the controller's limits and log lines are in
    // degrees. A frame without a pitch is different from one with pitch 0, because the first pitch
    // seen adds two poses to the set-up.
    Frame f;
    f.yaw = yaw * std::numbers::pi / 180;
    if (pitch) f.pitch = *pitch * std::numbers::pi / 180;
    f.quality = quality;
    f.openness = 0.3;
    // The value is not judged during set-up. It has to be present so that the frame has an
    // embedding to save.
    f.similarity = 0.5;
    return f;
}

std::vector<Frame> times(int n, const Frame& frame) { return std::vector<Frame>(size_t(n), frame); }

// At ten frames a second a sample is taken every third frame, so fifteen
// frames of a pose give its five samples.
std::vector<Frame> pose(double yaw, std::optional<double> pitch = std::nullopt) { return times(15, posed(yaw, pitch)); }

// The set-up phases, as "caption progress" with the progress in 25ths or 15ths.
QStringList enrolling(const std::vector<IslandPhase>& phases, int needed) {
    // Multiplying the progress by the samples needed gives back a count, and four significant
    // digits hide the rounding, so 1/15 of 15 prints as 1.
    QStringList out;
    for (const IslandPhase& p : phases)
        if (p.kind == IslandPhase::Kind::enrolling)
            out.append(QStringLiteral("%1 %2").arg(p.caption).arg(p.progress * needed, 0, 'g', 4));
    return out;
}

}  // namespace

TEST(ScanControllerEnrollment, FifteenSamplesOfThreePosesAreSavedWhenNoFrameHasAPitch) {
    World w;
    w.scans().setFailures(2);
    // A sample is taken at frames 1, 4, 7, 10 and 13 of a pose's fifteen. The last pose starts at
    // frame 31, so the fifteenth sample is frame 43, at 4.3 s.
    w.play(pose(0) + pose(20) + pose(-20));
    w.scans().startEnrollment();
    w.env.clock().runPending();
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::enrolling);
    EXPECT_EQ(w.model.phase(), IslandPhase::enrolling(0, "Look at the camera"));
    w.scans().camera().waitUntilIdle();
    EXPECT_TRUE(w.scans().camera().wantsPreview());
    EXPECT_TRUE(w.scans().camera().wantsIdentity());
    w.advance(0.35);
    EXPECT_TRUE(w.model.preview().has_value()) << "the third frame is a picture for the dial";
    w.advance(4.2);
    EXPECT_EQ(w.scans().sampleCount(), 15);
    // The caption moves on with the sample that completes a pose, so the count of 5 already stands
    // beside the next instruction. "Got it" is set at 15, before the saving is reported.
    EXPECT_EQ(
        enrolling(w.phaseLog, 15),
        (QStringList{"Look at the camera 0", "Look at the camera 1", "Look at the camera 2", "Look at the camera 3",
                     "Look at the camera 4", "Turn your head left 5", "Turn your head left 6", "Turn your head left 7",
                     "Turn your head left 8", "Turn your head left 9", "Turn your head right 10",
                     "Turn your head right 11", "Turn your head right 12", "Turn your head right 13",
                     "Turn your head right 14", "Got it 15"}));
    EXPECT_EQ(w.model.phase(), IslandPhase::recognized("Face saved"));
    EXPECT_FALSE(w.model.preview().has_value());
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::confirming);
    EXPECT_EQ(w.scans().failures(), 0) << "a saved face lifts the pause";
    const QStringList lines = w.log("setup:");
    ASSERT_EQ(lines.size(), 15) << lines.join("\n").toStdString();
    EXPECT_EQ(lines.front(), "setup: straight ahead 1/5 (yaw 0, pitch 0)");
    EXPECT_EQ(lines[5], "setup: left 1/5 (yaw 20, pitch 0)");
    EXPECT_EQ(lines.back(), "setup: right 5/5 (yaw -20, pitch 0)");
    EXPECT_EQ(w.env.host().systemLog().lines().filter("setup done"), QStringList{"setup done, 15 embeddings"});
    const auto saved = w.store.load();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->embeddings.size(), 15u);
    w.advance(0.9);
    EXPECT_EQ(w.model.phase(), IslandPhase::recognized("Face saved"));
    w.advance(0.1);
    EXPECT_TRUE(w.model.phase().isIdle()) << "1.2 s after the face was saved at 4.3 s";
    w.expectQuiet("after the set-up");
}

TEST(ScanControllerEnrollment, OnceAFrameHasAPitchUpAndDownAreNeededTooForTwentyFiveSamples) {
    World w;
    // The pitch of 0 in the first frame already asks for all five poses. The 75 frames last 7.5 s,
    // and the twenty-fifth sample is frame 73, at 7.3 s, between the two steps below.
    w.play(pose(0, 0) + pose(20, 0) + pose(-20, 0) + pose(0, 15) + pose(0, -15));
    w.scans().startEnrollment();
    w.advance(7.1);
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::enrolling);
    EXPECT_EQ(w.model.phase(), IslandPhase::enrolling(24.0 / 25, "Tilt your chin down"));
    w.advance(0.25);
    EXPECT_EQ(w.model.phase(), IslandPhase::recognized("Face saved"));
    // The trailing number is cut from every line and repeats are folded, which leaves the order in
    // which the poses were asked for.
    QStringList captions;
    for (const QString& line : enrolling(w.phaseLog, 25)) {
        const QString caption = line.section(' ', 0, -2);
        if (captions.isEmpty() || captions.back() != caption) captions.append(caption);
    }
    EXPECT_EQ(captions, (QStringList{"Look at the camera", "Turn your head left", "Turn your head right",
                                     "Tilt your chin up", "Tilt your chin down", "Got it"}));
    EXPECT_EQ(w.log("setup: up 1/5"), QStringList{"setup: up 1/5 (yaw 0, pitch 15)"});
    EXPECT_EQ(w.store.load()->embeddings.size(), 25u);
}

TEST(ScanControllerEnrollment, ACompletePoseTakesNoMoreAndTheFirstPitchLowersTheProgress) {
    World w;
    // Fifteen frames fill the centre and six more repeat it. Frame 22, at 2.2 s, is the first with
    // a pitch and also the first to the left.
    w.play(pose(0) + times(6, posed(0)) + pose(20, 0));
    w.scans().startEnrollment();
    w.advance(1.35);
    EXPECT_EQ(w.scans().sampleCount(), 5);
    EXPECT_EQ(w.model.phase(), IslandPhase::enrolling(5.0 / 15, "Turn your head left"));
    w.advance(0.7);
    EXPECT_EQ(w.scans().sampleCount(), 5) << "frames of a complete pose add nothing";
    EXPECT_EQ(w.scans().covered().at(FacePose::centre), 5);
    EXPECT_EQ(w.log("setup:").size(), 5) << "and are not logged";
    EXPECT_EQ(w.model.phase(), IslandPhase::enrolling(5.0 / 15, "Turn your head left"));
    EXPECT_FALSE(w.scans().sawPitch());
    w.advance(0.2);
    EXPECT_TRUE(w.scans().sawPitch());
    // One sample more, yet the progress falls from 5/15, about 0.33, to 6/25, which is 0.24. A
    // check that progress never falls would be wrong here.
    EXPECT_EQ(w.model.phase(), IslandPhase::enrolling(6.0 / 25, "Turn your head left"))
        << "five poses to fill now: the dial goes back";
}

TEST(ScanControllerEnrollment, EachPoseHasItsLeastQualityAndSkippedFramesSayWhy) {
    const struct {
        const char* what;
        // Straight ahead needs a quality of 0.28, the other poses 0.18, and a quality equal to the
        // limit is accepted. A missing quality counts as -1 and fails. Angles between two poses,
        // such as a yaw of 12, belong to neither and are logged as no pose.
        Frame frame;
        int samples;
        QStringList lines;
    } cases[] = {
        {"straight ahead at 0.25",
         posed(0, std::nullopt, 0.25f),
         0,
         {"setup: straight ahead rejected, quality 0.25 < 0.28"}},
        {"straight ahead at 0.28", posed(0, std::nullopt, 0.28f), 1, {"setup: straight ahead 1/5 (yaw 0, pitch 0)"}},
        {"left at 0.25", posed(20, std::nullopt, 0.25f), 1, {"setup: left 1/5 (yaw 20, pitch 0)"}},
        {"left at 0.17", posed(20, std::nullopt, 0.17f), 0, {"setup: left rejected, quality 0.17 < 0.18"}},
        {"right at 0.18", posed(-16, std::nullopt, 0.18f), 1, {"setup: right 1/5 (yaw -16, pitch 0)"}},
        {"down at 0.18", posed(4, -15, 0.18f), 1, {"setup: down 1/5 (yaw 4, pitch -15)"}},
        {"up without a quality", posed(0, 20, std::nullopt), 0, {"setup: up rejected, quality -1.00 < 0.18"}},
        {"between centre and left", posed(12), 0, {"setup: no pose yet — yaw=12 pitch=nil"}},
        {"a pitch between level and up", posed(3, 10), 0, {"setup: no pose yet — yaw=3 pitch=10"}},
        {"no embedding",
         [] {
             Frame f = posed(0);
             f.similarity.reset();
             return f;
         }(),
         0,
         {}},
        {"two faces", faces(2), 0, {}},
        {"no face", faces(0), 0, {}},
    };
    for (const auto& c : cases) {
        World w;
        w.play({c.frame});
        w.scans().startEnrollment();
        // The step covers the first frame at 0.1 s and stops before the second, so a row gives at
        // most one sample and one line.
        w.advance(0.15);
        EXPECT_EQ(w.scans().sampleCount(), c.samples) << c.what;
        EXPECT_EQ(w.log("setup:"), c.lines) << c.what;
    }
}

TEST(ScanControllerEnrollment, SamplesAreMoreThanAQuarterSecondApartAndSkipLinesOneASecond) {
    // Four frames a second from 0.5 s: every time a whole number of quarters.
    World w;
    // Quarters are exact in binary, so the frames at 0.5, 0.75, 1.0, 1.25 and 1.5 s fall exactly
    // on the limit and show that a gap of 0.25 s itself is not enough.
    w.cadence(4, 0.5);
    w.play(times(5, posed(0)));
    w.scans().startEnrollment();
    w.advance(1.6);
    EXPECT_EQ(w.scans().sampleCount(), 3) << "0.5, 1.0 and 1.5 s; the frames exactly 0.25 s after one are not taken";
    EXPECT_EQ(w.log("setup:").size(), 3) << "nor logged";

    // No pose and too low a quality take turns; one line a second between them.
    World t;
    t.cadence(4, 0.5);
    std::vector<Frame> script;
    // Yaws of 9 to 14 lie between centre and left, and qualities of 0.20 to 0.25 stay below 0.28,
    // so no frame is taken. Since the values differ, a log line tells which frame it came from:
    // yaw 14 is the eleventh, at 3.0 s.
    for (int i = 0; i < 6; ++i) {
        script.push_back(posed(9 + i));
        script.push_back(posed(0, std::nullopt, 0.20f + 0.01f * float(i)));
    }
    t.play(script);
    t.scans().startEnrollment();
    t.advance(3.6);
    EXPECT_EQ(t.log("setup:"), (QStringList{"setup: no pose yet — yaw=9 pitch=nil",
                                            "setup: straight ahead rejected, quality 0.22 < 0.28",
                                            "setup: no pose yet — yaw=14 pitch=nil"}))
        << "at 0.5, 1.75 and 3.0 s: 1.5 and 2.75 s are exactly a second after a line";
}

TEST(ScanControllerEnrollment, TheTimeOutNamesThePosesNotSeenAndKeepsTheFaceSavedBefore) {
    World w;
    // Left and up are missing, so 15 of 25 samples are taken. The last frame then repeats, and as
    // its pose is complete it adds nothing until the time-out at 75 s.
    w.play(pose(0, 0) + pose(-20, 0) + pose(0, -15));
    w.scans().startEnrollment();
    w.advance(74.95);
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::enrolling);
    EXPECT_EQ(w.model.phase(), IslandPhase::enrolling(15.0 / 25, "Turn your head left"));
    w.advance(0.1);
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::idle);
    EXPECT_EQ(w.model.phase(), IslandPhase::failed("Setup didn't finish", "Didn't see: left, up"));
    EXPECT_EQ(w.model.shakes(), 1);
    EXPECT_FALSE(w.cameraRunning());
    // Samples are kept apart until the set-up is complete, so the fifteen taken here do not touch
    // the face that the World saved at its start.
    EXPECT_EQ(w.store.load(), (Enrollment{{{1.0f, 0.0f}}}));
    w.advance(1.5);
    EXPECT_TRUE(w.model.phase().isIdle());
    w.expectQuiet("after the time-out");
}

TEST(ScanControllerEnrollment, AStoreThatRefusesSaysSoAndKeepsTheFaceSavedBefore) {
    World w;
    // The keychain starts refusing after the World has saved its face, so there is an earlier face
    // to keep. The fifteenth sample at 4.3 s sets off the save that fails.
    w.env.host().keychain().setRefusesWrites(true);
    w.scans().setFailures(2);
    w.play(pose(0) + pose(20) + pose(-20));
    w.scans().startEnrollment();
    w.advance(4.35);
    EXPECT_EQ(w.model.phase(),
              IslandPhase::failed("Couldn't save your face", "The keychain refused to store the face."));
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::idle);
    // A face that was not saved does not lift the pause, in contrast to a completed set-up, which
    // sets the failures to 0.
    EXPECT_EQ(w.scans().failures(), 2);
    EXPECT_EQ(w.store.load(), (Enrollment{{{1.0f, 0.0f}}}));
    w.advance(1.5);
    EXPECT_TRUE(w.model.phase().isIdle());
    w.expectQuiet("after the refusal");
}

TEST(ScanControllerEnrollment, RefusalsShowWhyAndStartNoCamera) {
    // Choosing an iPhone does not help in the first two rows: the set-up takes the built-in camera
    // or none, though the mirror accepts the phone.
    const struct {
        const char* what;
        std::function<void(World&)> setUp;
        IslandPhase shown;
    } cases[] = {
        {"the lid closed, even with an iPhone chosen",
         [](World& w) {
             w.env.host().screens().setScreens({});
             w.env.defaults().set(Settings::useIPhoneCamera.text(), true);
         },
         IslandPhase::failed("No camera", "Open the lid to set up your face")},
        {"no camera, even with an iPhone chosen",
         [](World& w) {
             w.env.host().screens().setScreens({display(1, 0)});
             w.env.host().form<SimCameraHost>().setDevices({});
             w.env.defaults().set(Settings::useIPhoneCamera.text(), true);
         },
         IslandPhase::failed("No camera", "Connect a camera to set up your face")},
        {"no face model", [](World& w) { w.hasModel = false; },
         IslandPhase::failed("Face model missing", "Rebuild online; see the README")},
        {"camera access off",
         [](World& w) { w.env.host().form<SimCameraHost>().setPermission(CameraHost::Permission::denied); },
         IslandPhase::failed("Camera access is off", "Allow it in System Settings")},
    };
    for (const auto& c : cases) {
        World w;
        c.setUp(w);
        w.scans().startEnrollment();
        w.env.clock().runPending();
        EXPECT_EQ(w.model.phase(), c.shown) << c.what;
        EXPECT_EQ(w.scans().mode(), ScanController::Mode::idle) << c.what;
        EXPECT_EQ(w.model.shakes(), 1) << c.what;
        w.advance(1.5);
        EXPECT_TRUE(w.model.phase().isIdle()) << c.what;
        // The camera's calls are searched as well as its state, since a camera started and stopped
        // again would look the same at the end.
        EXPECT_FALSE(w.env.host().form<SimCameraHost>().calls().contains("startRunning")) << c.what;
    }
}

TEST(ScanControllerEnrollment, AScanBegunDuringThePermissionWaitKeepsTheCamera) {
    World w;
    w.play({faces(0)});
    w.env.host().screenLock().setLocked(true);
    w.env.clock().runPending();
    // A wake's scan and a set-up both asked before either heard back from the permission.
    w.scans().startScan(true);
    // Both requests wait for the permission's answer, and the scan's comes first and takes the
    // camera. The set-up must look at the mode again when its own answer arrives, or it would take
    // the camera from a running scan.
    w.scans().startEnrollment();
    w.env.clock().runPending();
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::scanning);
    EXPECT_EQ(w.model.phase(), IslandPhase::scanning("Looking for you", "Hold still"));
    EXPECT_TRUE(enrolling(w.phaseLog, 15).isEmpty());
    w.scans().camera().waitUntilIdle();
    EXPECT_FALSE(w.scans().camera().wantsPreview());
    w.advance(5);
    EXPECT_EQ(w.log("scan end"), QStringList{"scan end: no face found"}) << "the scan's own time-out stands";
}

TEST(ScanControllerEnrollment, SetUpWhileMirroringDoesNothing) {
    World w;
    w.scans().startMirror();
    w.env.clock().runPending();
    ASSERT_EQ(w.scans().mode(), ScanController::Mode::mirroring);
    // A scan makes the mirror give way, but a set-up does not. The phase log stays empty, so the
    // request is dropped without a message.
    w.scans().startEnrollment();
    w.env.clock().runPending();
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::mirroring);
    EXPECT_TRUE(w.phaseLog.empty());
    EXPECT_TRUE(w.cameraRunning());
}

TEST(ScanControllerMirror, PicturesOnlyUntilStopped) {
    World w;
    w.play({posed(0)});
    w.scans().startMirror();
    w.env.clock().runPending();
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::mirroring);
    // The camera's flags are set on its own queue. Starting turns identity work on and the mirror
    // then turns it off, so reading before the queue is idle could catch the state in between.
    w.scans().camera().waitUntilIdle();
    EXPECT_TRUE(w.scans().camera().wantsPreview());
    EXPECT_FALSE(w.scans().camera().wantsIdentity()) << "switched off after the start turned it on";
    EXPECT_EQ(w.log("mirror: FaceTime HD Camera has no Center Stage format").size(), 1) << "the format asked for";
    // At 0.25 s two frames have come, and the third at 0.3 s is the first to be shown.
    w.advance(0.25);
    EXPECT_FALSE(w.model.preview().has_value());
    w.advance(0.1);
    ASSERT_TRUE(w.model.preview().has_value()) << "every third frame";
    EXPECT_EQ(w.model.preview()->size(), QSize(64, 48)) << "the frame as it came, unmirrored";
    EXPECT_TRUE(w.phaseLog.empty()) << "the mirror sets no phase";
    EXPECT_EQ(w.log("setup:"), QStringList{});
    w.scans().stopMirror();
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::idle);
    EXPECT_FALSE(w.model.preview().has_value());
    // Pictures travel from the camera's queue to the main thread, so one may still be on its way
    // when the mirror stops. Draining the queue here gives it the chance to arrive, and it must be
    // dropped.
    w.expectQuiet("after the mirror");
    EXPECT_FALSE(w.model.preview().has_value()) << "no picture in flight comes back";
}

TEST(ScanControllerMirror, StartsOnlyFromRestWithACameraAndAccess) {
    using Mode = ScanController::Mode;
    const auto nothing = [](World&) {};
    const struct {
        const char* what;
        // This runs before the start and prepares the desktop; the step below runs while the start
        // is waiting, so the controller has to check again when the answer comes.
        std::function<void(World&)> before;
        // While the permission's answer is on its way to the main thread.
        std::function<void(World&)> duringWait;
        Mode mode;
        QStringList lines;
    } cases[] = {
        {"the built-in camera", nothing, nothing, Mode::mirroring, {}},
        {"an iPhone chosen with the lid closed",
         [](World& w) {
             w.env.host().screens().setScreens({});
             w.env.defaults().set(Settings::useIPhoneCamera.text(), true);
         },
         nothing,
         Mode::mirroring,
         {}},
        {"the lid closed", [](World& w) { w.env.host().screens().setScreens({}); }, nothing, Mode::idle, {}},
        {"no camera",
         [](World& w) {
             w.env.host().screens().setScreens({display(1, 0)});
             w.env.host().form<SimCameraHost>().setDevices({});
         },
         nothing,
         Mode::idle,
         {}},
        {"access refused",
         [](World& w) { w.env.host().form<SimCameraHost>().setPermission(CameraHost::Permission::denied); },
         nothing,
         Mode::idle,
         {"mirror: camera access refused"}},
        {"the tab left before the answer", nothing, [](World& w) { w.scans().stopMirror(); }, Mode::idle, {}},
        {"set-up asked for meanwhile, its answer after the mirror's",
         nothing,
         [](World& w) { w.scans().startEnrollment(); },
         Mode::mirroring,
         {}},
    };
    for (const auto& c : cases) {
        World w;
        c.before(w);
        w.scans().startMirror();
        // The permission's answer is delivered by running pending work, so whatever happens before
        // that falls inside the wait.
        c.duringWait(w);
        w.env.clock().runPending();
        EXPECT_EQ(w.scans().mode(), c.mode) << c.what;
        // The search starts with "mirror: camera" to leave out the line about the camera's format,
        // which a successful start also logs.
        EXPECT_EQ(w.log("mirror: camera"), c.lines) << c.what;
        if (c.mode == Mode::idle) {
            EXPECT_FALSE(w.cameraRunning()) << c.what;
        }
        EXPECT_TRUE(w.phaseLog.empty()) << c.what;
    }
}

TEST(ScanControllerMirror, AScanAskedForDuringTheMirrorsWaitTakesTheCameraWithItsIdentityWork) {
    World w;
    w.env.defaults().set(Settings::faceRequireBlink.text(), false);
    w.play(matching(10));
    w.scans().startMirror();
    // Neither request has its answer yet. The mirror's comes first, but the scan has to end up
    // with the camera, and with identity work switched on, which a mirror switches off. Left off,
    // the scan would never see a match.
    w.scans().startScan(false);
    w.env.clock().runPending();
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::scanning);
    w.scans().camera().waitUntilIdle();
    EXPECT_TRUE(w.scans().camera().wantsIdentity());
    EXPECT_FALSE(w.scans().camera().wantsPreview());
    w.advance(0.55);
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::confirming) << "the face was seen and matched";
}

TEST(ScanControllerMirror, StoppingAfterAScanTookOverChangesNothing) {
    World w;
    w.play({faces(0)});
    w.scans().startMirror();
    w.env.clock().runPending();
    w.scans().startScan(false);
    w.env.clock().runPending();
    ASSERT_EQ(w.scans().mode(), ScanController::Mode::scanning);
    // The camera's calls so far are kept and compared after the stop. An equal list shows that the
    // camera was neither stopped nor started again, which its running state alone would not tell.
    const QStringList calls = w.env.host().form<SimCameraHost>().calls();
    w.scans().stopMirror();
    w.scans().camera().waitUntilIdle();
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::scanning);
    EXPECT_EQ(w.model.phase(), IslandPhase::scanning("Looking for you", "Hold still"));
    EXPECT_EQ(w.env.host().form<SimCameraHost>().calls(), calls);
    EXPECT_TRUE(w.cameraRunning());
}
