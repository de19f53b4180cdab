#include "base/GreetingName.h"
#include "base/SettingsKeys.h"
#include "face/FaceAnalyzer.h"
#include "face/FaceLandmarker.h"
#include "face/FaceStore.h"
#include "face/ScanController.h"
#include "face/UnlockPassword.h"
#include "face/Unlocker.h"
#include "platform/Screens.h"
#include "platform/Threads.h"
#include "support/TestHost.h"
#include "support/TestModel.h"

#include <gtest/gtest.h>

namespace {

ScreenInfo display(quint32 id, double top) {
    ScreenInfo s;
    s.displayID = id;
    s.frame = QRectF(0, 0, 1512, 982);
    s.safeAreaTop = top;
    return s;
}

using Frame = ScriptedFaceLandmarker::Frame;

// A scored frame of one face: this similarity to the enrolled face, eyes this open.
Frame face(double similarity, double openness = 0.3, float quality = 0.6f) {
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

std::vector<Frame> matching(int n, double similarity = 0.9) { return std::vector<Frame>(size_t(n), face(similarity)); }

std::vector<Frame> operator+(std::vector<Frame> a, const std::vector<Frame>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Eyes open, shut, open: a blink by the third frame.
std::vector<Frame> blinking(double similarity = 0.9) {
    return {face(similarity, 0.3), face(similarity, 0.1), face(similarity, 0.3)};
}

}  // namespace

// Readable failures: a phase, a list of lines.
void PrintTo(const IslandPhase& phase, std::ostream* os) {
    *os << int(phase.kind) << " \"" << phase.caption.toStdString() << "\" \"" << phase.sub.toStdString() << "\"";
}
QT_BEGIN_NAMESPACE
inline void PrintTo(const QStringList& lines, std::ostream* os) {
    *os << "[" << lines.join(" / ").toStdString() << "]";
}
QT_END_NAMESPACE

// Reaches into the controller for the one state no built activity enters yet.
class ScanControllerProbe {
public:
    static void mirror(ScanController& c) { c.m_mode = ScanController::Mode::mirroring; }
};

namespace {

// A notched screen, the built-in camera giving ten frames a second, an
// enrolled face [1, 0], the account "Sam Appleseed" with its password saved,
// and the login window's field focused; the landmarker plays `script`.
struct World {
    TestHost env;
    TestModel model{env};
    FaceStore store{{env.host().keychain(), env.host().localDirectory(), env.host().notificationCenter(), env.clock()}};
    UnlockPassword password{{env.clock(), env.host().keychain(), env.host().localDirectory(), env.defaults()}};
    Unlocker unlocker{Unlocker::Services{env.host().screenLock(), env.host().accessibility(), env.host().keyEvents(),
                                         password, [this](double s) { env.host().threads().stall(s); }}};
    ScriptedFaceLandmarker landmarker;
    FaceAnalyzer analyzer{landmarker,
                          [this](const FaceLandmarks&, const FrameBuffer&) { return landmarker.scriptedEmbedding(); }};
    bool hasModel = true;
    std::unique_ptr<ScanController> controller;
    // Each phase as it was set, with the key presses typed by then.
    QStringList phases;

    World() {
        env.host().screens().setScreens({display(1, 32)});
        FrameBuffer picture;
        picture.width = 64;
        picture.height = 48;
        picture.bytesPerRow = 64 * 4;
        picture.bytes = QByteArray(picture.bytesPerRow * picture.height, char(40));
        SimCameraHost::Frames frames;
        frames.images = {picture};
        frames.fps = 10;
        frames.loop = true;
        frames.firstAfter = 0.1;
        env.host().form<SimCameraHost>().setFrames(frames);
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
        controller = std::make_unique<ScanController>(
            model, ScanController::Services{env.clock(), env.defaults(), env.host().screenLock(), env.host().screens(),
                                            env.host().form<SimCameraHost>(), env.host().systemLog(), store, password,
                                            unlocker, env.host().biometrics(), env.host().localDirectory(), &analyzer,
                                            [this] { return hasModel; }});
        QObject::connect(&model, &IslandModel::changed, [this](IslandModel::Field field) {
            if (field != IslandModel::Field::phase) return;
            const QString caption = model.phase().isIdle() ? QStringLiteral("idle") : model.phase().caption;
            if (phases.isEmpty() || phases.back().section(" |", 0, 0) != caption)
                phases.append(QStringLiteral("%1 | keys %2").arg(caption).arg(keys().counts().keyPairs));
        });
    }
    ~World() { controller.reset(); }

    SimKeyEvents& keys() { return env.host().keyEvents(); }
    ScanController& scans() { return *controller; }
    void play(std::vector<Frame> script) { landmarker.setFrames(std::move(script)); }
    void advance(double seconds) { env.clock().advance(seconds); }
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
        advance(UnlockPassword::kAskDelay);
        scans().camera().waitUntilIdle();
        EXPECT_EQ(scans().mode(), ScanController::Mode::idle) << what;
        EXPECT_FALSE(cameraRunning()) << what;
        EXPECT_EQ(env.clock().scheduledCount(), 0) << what;
    }
};

}  // namespace

TEST(ScanController, CameraSourceFollowsTheNotchThenTheSetting) {
    const struct {
        const char* what;
        QList<ScreenInfo> screens;
        QVariant useIPhone;
        std::optional<Camera::Source> expected;
    } cases[] = {
        {"nothing", {}, {}, std::nullopt},
        {"a screen without a notch", {display(1, 0)}, {}, std::nullopt},
        {"the iPhone chosen", {display(1, 0)}, true, Camera::Source::iPhone},
        {"the iPhone setting off", {display(1, 0)}, false, std::nullopt},
        {"the setting not a Boolean", {display(1, 0)}, QString("true"), std::nullopt},
        {"a notched second screen", {display(1, 0), display(2, 32)}, {}, Camera::Source::builtIn},
        {"a notch wins over the iPhone", {display(1, 32)}, true, Camera::Source::builtIn},
    };
    for (const auto& c : cases) {
        TestHost env;
        env.host().screens().setScreens(c.screens);
        if (c.useIPhone.isValid()) env.defaults().set(Settings::useIPhoneCamera.text(), c.useIPhone);
        EXPECT_EQ(ScanController::cameraSource(env.host().screens(), env.defaults()), c.expected) << c.what;
    }
}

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
    w.advance(0.75);
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::scanning) << "four of seven scored frames";
    w.advance(0.2);
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::confirming) << "the fifth match, ninth frame";
    EXPECT_EQ(w.scans().judge().recent().size(), 8u) << "the blurred frame stayed out";
    EXPECT_EQ(w.log("  frame similarity=").size(), 8);
    EXPECT_EQ(w.log("  frame similarity=").back(), "  frame similarity=0.950 quality=0.60 blinked=no");
    EXPECT_EQ(w.env.host().systemLog().lines().filter("similarity ").back(),
              "similarity 0.950 min 0.60 quality 0.60 blinked false");
    EXPECT_EQ(w.log("scan end"), QStringList{"scan end: MATCHED best=0.950 blinked=yes 10 fps"});
    EXPECT_EQ(w.model.phase(), IslandPhase::recognized("Hi, Sam"));
    w.advance(0.8);
    EXPECT_EQ(w.env.host().biometrics().calls(), QStringList{"evaluate confirm it's you"});
    EXPECT_EQ(w.model.phase(), IslandPhase::recognized("Confirmed")) << "the sensor answered at once";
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
    w.play(matching(4, 0.7) + matching(20, 0.75));
    w.scans().startScan(false);
    w.advance(0.45);
    w.env.defaults().set(Settings::minSimilarity.text(), 0.8);
    w.advance(3);
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::scanning) << "0.75 no longer reaches 0.8";
    w.advance(2);
    EXPECT_EQ(w.model.phase(), IslandPhase::failed("Not recognized", "Try again or use Touch ID"));
    EXPECT_EQ(w.log("scan end"),
              QStringList{"scan end: REJECTED (Try again or use Touch ID) best=0.750 blinked=no failures=1 10 fps"});
}

TEST(ScanController, AMatchWaitsForItsBlinkThenFailsAtEightSeconds) {
    World w;
    w.play(matching(200));
    w.scans().startScan(false);
    w.advance(0.55);
    EXPECT_EQ(w.model.phase(), IslandPhase::scanning("Blink to continue", "Face recognized"));
    w.scans().camera().waitUntilIdle();
    EXPECT_TRUE(w.scans().camera().wantsIdentity()) << "identity stays on while the blink is awaited";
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
    w.play(blinking() + matching(10));
    w.scans().startScan(false);
    w.advance(0.55);
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::confirming);
    EXPECT_FALSE(w.phases.join("\n").contains("Blink to continue")) << w.phases.join("\n").toStdString();
}

TEST(ScanController, TwoFacesEndTheScanAtTheFirstSuchFrame) {
    World w;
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

TEST(ScanController, ThreeRejectionsPauseTheLockScreenScansUntilTheUnlock) {
    World w;
    w.play({faces(2)});
    for (int i = 0; i < 3; ++i) {
        w.scans().startScan(false);
        w.advance(0.2);
        w.advance(1.5);
    }
    EXPECT_EQ(w.scans().failures(), 3);
    EXPECT_EQ(w.phases.filter("Face unlock paused").size(), 0);
    EXPECT_EQ(w.log("scan end").size(), 3);
    w.lockAndWake();
    EXPECT_EQ(w.log("scan: woke while locked").size(), 1);
    EXPECT_EQ(w.log("scan start").size(), 3) << "the wake started nothing";
    EXPECT_TRUE(w.model.phase().isIdle()) << "and said nothing";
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
    w.scans().setFailures(2);
    w.env.host().screenLock().setLocked(true);
    w.env.clock().runPending();
    w.scans().startScan(true);
    w.advance(0.2);
    EXPECT_EQ(w.model.phase(), IslandPhase::failed("Not recognized", "Face unlock paused until next unlock"));
}

TEST(ScanController, RefusalsSpeakOffTheLockScreenOnly) {
    const struct {
        const char* what;
        std::function<void(World&)> setUp;
        std::optional<IslandPhase> offLockScreen;
        QStringList lines;
    } cases[] = {
        {"no camera",
         [](World& w) { w.env.host().screens().setScreens({display(1, 0)}); },
         std::nullopt,
         {"scan skipped: lid closed (no built-in display)"}},
        {"no face model",
         [](World& w) { w.hasModel = false; },
         IslandPhase::failed("Face model missing", "Rebuild with build.sh"),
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
    World w;
    w.env.defaults().set(Settings::scanOnLock.text(), false);
    w.lockAndWake();
    EXPECT_EQ(w.log("scan start").size(), 0) << "scans on the lock screen switched off";
}

TEST(ScanController, AnUnlockEndsALockScreenScan) {
    World w;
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
    w.advance(1);
    w.scans().startScan(false);
    EXPECT_EQ(w.log("scan start").size(), 1);
    w.advance(4);
    EXPECT_EQ(w.log("scan end"), QStringList{"scan end: no face found"}) << "the first scan's time-out stands";

    ScanControllerProbe::mirror(w.scans());
    w.model.setPreview(QImage(4, 4, QImage::Format_ARGB32));
    w.scans().startScan(false);
    w.env.clock().runPending();
    EXPECT_EQ(w.scans().mode(), ScanController::Mode::scanning);
    EXPECT_FALSE(w.model.preview().has_value());
    EXPECT_EQ(w.log("scan start").size(), 2);
}

TEST(ScanController, ACaptionStaysWhenSomethingElseReplacedIt) {
    World w;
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
    w.advance(0.8);
    EXPECT_EQ(w.model.phase(), IslandPhase::recognized("Unlocking…"));
    EXPECT_EQ(w.keys().counts().keyPairs, 0) << "the island gets to draw the caption first";
    w.advance(ScanController::kPaintBeforeTyping);
    EXPECT_EQ(w.keys().counts().accepted, 1);
    EXPECT_FALSE(w.env.host().screenLock().isLocked());
    EXPECT_EQ(w.log("face unlock:"), QStringList{"face unlock: password typed (run of 5 ≥ 0.7)"});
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
    Settings::faceUnlockEnabled.write(w.env.defaults(), false);
    w.advance(1.7);
    EXPECT_EQ(w.model.phase(), IslandPhase::touchID("Touch ID to unlock"));
    EXPECT_EQ(w.log("face unlock:"), QStringList{});
}

TEST(ScanController, AWrongSavedPasswordIsNotTypedAgainUntilSavedAnew) {
    World w;
    w.env.host().localDirectory().setPassword("new password");
    lockScreenMatch(w, 5);
    w.advance(1.7);
    EXPECT_EQ(w.keys().counts().keyPairs, 13);
    EXPECT_TRUE(w.env.host().screenLock().isLocked());
    w.advance(3.9);
    EXPECT_EQ(w.log("face unlock: still").size(), 0);
    w.advance(0.1);
    EXPECT_EQ(w.log("face unlock: still"),
              QStringList{"face unlock: still locked after typing, falling back to Touch ID"});
    EXPECT_EQ(w.model.phase(), IslandPhase::touchID("Touch ID to unlock"));
    EXPECT_TRUE(w.password.isSuspect());
    w.advance(10);
    w.expectQuiet("after the fallback");

    w.play(blinking(0.3) + matching(5, 0.75) + matching(10, 0.65));
    w.env.host().screenLock().wake();
    w.env.clock().runPending();
    w.advance(1.7);
    EXPECT_EQ(w.log("face unlock: skipped"),
              QStringList{"face unlock: skipped, saved password didn't unlock last time"});
    EXPECT_EQ(w.keys().counts().keyPairs, 13) << "nothing typed the second time";
    EXPECT_EQ(w.model.phase(), IslandPhase::touchID("Touch ID to unlock"));

    EXPECT_TRUE(w.password.save(Secret::fromText("new password")));
    EXPECT_FALSE(w.password.isSuspect());
    const QString logs = w.env.logMessages().join('\n') + w.env.host().systemLog().lines().join('\n');
    EXPECT_FALSE(logs.contains("correct horse"));
    EXPECT_FALSE(logs.contains("new password"));
}

TEST(ScanController, TypingThatIsRefusedSaysWhy) {
    World w;
    w.env.host().accessibility().setCanPostEvents(false);
    lockScreenMatch(w, 5);
    w.advance(1.7);
    EXPECT_EQ(w.log("face unlock:"), QStringList{"face unlock: skipped, Accessibility permission missing"});
    EXPECT_EQ(w.model.phase(), IslandPhase::touchID("Touch ID to unlock"));
}

TEST(ScanController, AnUnlockDuringTheGreetingTypesNothing) {
    World w;
    lockScreenMatch(w, 5);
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
        EXPECT_EQ(w.model.phase().isIdle(), c.after == 0) << "a failure ends it at once";
        if (c.after > 0) {
            w.advance(c.after - 0.01);
            EXPECT_EQ(w.model.phase(), IslandPhase::touchID("Touch ID to confirm"));
            w.advance(0.01);
        }
        EXPECT_TRUE(w.model.phase().isIdle());
        EXPECT_TRUE(w.phases.contains("Touch ID to confirm | keys 0"));
        EXPECT_EQ(w.env.host().biometrics().calls(), c.calls);
        EXPECT_EQ(w.phases.filter("Confirmed").size(), 0);
        w.expectQuiet("after the confirmation");
    }
}
