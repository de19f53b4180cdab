#include "face/ScanController.h"

#include "base/GreetingName.h"
#include "base/SimilarityBar.h"

#include "base/ScanLog.h"
#include "base/SettingsKeys.h"
#include "face/FaceStore.h"
#include "face/UnlockPassword.h"
#include "face/Unlocker.h"
#include "model/IslandModel.h"
#include "model/NotchGeometry.h"
#include "platform/UserDefaults.h"
#include "platform/machine/SystemLog.h"
#include "platform/screens/Screens.h"
#include "platform/session/Biometrics.h"
#include "platform/session/LocalDirectory.h"
#include "platform/session/ScreenLock.h"

#include <algorithm>
#include <utility>

namespace {

const QString kLookingForYou = QStringLiteral("Looking for you");
const QString kHoldStill = QStringLiteral("Hold still");
const QString kTryAgain = QStringLiteral("Try again or use Touch ID");
const QString kUseTouchIDOrPassword = QStringLiteral("Use Touch ID or your password");
const QString kTouchIDToUnlock = QStringLiteral("Touch ID to unlock");

// The build makes the model, with the network; the README tells how to have
// it try again, or give it a model of one's own.
const QString kFaceModelMissing = QStringLiteral("Face model missing");
const QString kMakeFaceModel = QStringLiteral("Rebuild online; see the README");

const char* yesNo(bool value) { return value ? "yes" : "no"; }

// An angle in a set-up line: whole degrees, or "nil" when the frame has none.
QString angle(std::optional<float> degrees) {
    return degrees ? QString::asprintf("%.0f", double(*degrees)) : QStringLiteral("nil");
}

// 0.7 as the user set it, not as the float holds it (0.699999988…).
QString shortest(float value) { return QString::number(double(value), 'g', 6); }

}  // namespace

ScanController::ScanController(IslandModel& model, const Services& services, QObject* parent)
    : QObject(parent),
      m_model(model),
      m_services(services),
      m_camera(std::make_unique<Camera>(services.cameras, services.clock)) {
    // On a virtual clock the camera's work is waited for, so that a scripted
    // run sees each frame at the moment it arrived.
    m_camera->setLockstep(services.clock.isVirtual());
    // The camera, and with it its queue, goes before the rest of the
    // controller: `this` is safe on the queue.
    m_camera->setOnFrame([this](const FrameBuffer& picture) { frame(picture); });
    ScreenLock& lock = services.lock;
    connect(&lock, &ScreenLock::screenLocked, this, [this] {
        m_services.clock.onMain([this, alive = std::weak_ptr(m_alive)] {
            if (!alive.expired()) screenLocked();
        });
    });
    connect(&lock, &ScreenLock::screensDidWake, this, [this] {
        m_services.clock.onMain([this, alive = std::weak_ptr(m_alive)] {
            if (!alive.expired()) screensWoke();
        });
    });
    connect(&lock, &ScreenLock::screenUnlocked, this, [this] {
        m_services.clock.onMain([this, alive = std::weak_ptr(m_alive)] {
            if (!alive.expired()) screenUnlocked();
        });
    });
}

ScanController::~ScanController() {
    m_timeout.cancel();
    m_modelRelease.cancel();
    m_camera.reset();
}

std::optional<Camera::Source> ScanController::cameraSource(const Screens& screens, const UserDefaults& defaults,
                                                           const CameraHost& cameras) {
    const auto all = screens.all();
    if (std::any_of(all.begin(), all.end(), [](const ScreenInfo& s) { return NotchGeometry::of(s).hasNotch; }))
        return Camera::Source::builtIn;
    // No screen at all is a laptop with its lid closed, whose camera is covered.
    if (!all.isEmpty() && cameras.has(CameraHost::Kind::builtIn)) return Camera::Source::builtIn;
    if (Settings::useIPhoneCamera.read(defaults, false)) return Camera::Source::iPhone;
    return std::nullopt;
}

QString ScanController::modeName(Mode mode) {
    switch (mode) {
    case Mode::idle: return QStringLiteral("idle");
    case Mode::scanning: return QStringLiteral("scanning");
    case Mode::enrolling: return QStringLiteral("enrolling");
    case Mode::confirming: return QStringLiteral("confirming");
    case Mode::mirroring: return QStringLiteral("mirroring");
    }
    return {};
}

bool ScanController::lidClosed() const { return m_services.screens.all().isEmpty(); }

// Observers.

void ScanController::screenLocked() { m_isLocked = true; }

void ScanController::screensWoke() {
    if (!m_isLocked && !Unlocker::isScreenLocked(m_services.lock)) return;
    ScanLog::write(QStringLiteral("scan: woke while locked"));
    startScan(true);
}

void ScanController::screenUnlocked() {
    m_isLocked = false;
    m_failures = 0;
    // Only a lock-screen activity ends here: a scan from the menu goes on.
    if (m_onLockScreen) {
        stopCamera(Mode::idle);
        m_onLockScreen = false;
        m_model.setPhase(IslandPhase::idle());
    }
    m_services.password.askForAccessIfNeeded();
}

// Starting a scan.

void ScanController::refuse(bool onLockScreen, const QString& caption, const QString& sub) {
    // On the lock screen a refusal says nothing: the login window is the user's way in.
    if (!onLockScreen) show(IslandPhase::failed(caption, sub));
}

void ScanController::startScan(bool onLockScreen) {
    emit scanRequested(onLockScreen);
    if (m_mode == Mode::mirroring) stopCamera(Mode::idle);
    if (m_mode != Mode::idle) return;
    if (onLockScreen && !m_services.password.scansOnLock()) return;
    const auto source = cameraSource(m_services.screens, m_services.defaults, m_services.cameras);
    if (!source) {
        ScanLog::write(lidClosed() ? QStringLiteral("scan skipped: lid closed (no built-in display)")
                                   : QStringLiteral("scan skipped: no camera"));
        return;
    }
    if (m_failures > 2) return refuse(onLockScreen, QStringLiteral("Face unlock is paused"), kUseTouchIDOrPassword);
    if (!m_services.hasFaceModel || !m_services.hasFaceModel())
        return refuse(onLockScreen, kFaceModelMissing, kMakeFaceModel);
    auto enrollment = m_services.store.load();
    if (!enrollment)
        return refuse(onLockScreen, QStringLiteral("No face set up"),
                      QStringLiteral("Choose Set up face… in the menu"));
    Clock& clock = m_services.clock;
    Camera::requestAccess(m_services.cameras, [this, &clock, alive = std::weak_ptr(m_alive), onLockScreen,
                                               source = *source, face = std::move(*enrollment)](bool granted) {
        clock.onMain([this, alive, granted, onLockScreen, source, face] {
            if (alive.expired()) return;
            if (!granted)
                return refuse(onLockScreen, QStringLiteral("Camera access is off"),
                              QStringLiteral("Allow it in System Settings"));
            // A mirror begun during the wait gives way as one begun before: left
            // running, its camera would keep identity work off for the scan.
            if (m_mode == Mode::mirroring) stopCamera(Mode::idle);
            beginScan(onLockScreen, source, face);
        });
    });
}

void ScanController::beginScan(bool onLockScreen, Camera::Source source, Enrollment enrollment) {
    m_onLockScreen = onLockScreen;
    m_enrollment = std::move(enrollment);
    m_judge = {};
    m_blink = {};
    m_sawFace = false;
    m_framesSeen = 0;
    m_scanStartedAt = m_services.clock.monotonic();
    m_matchedAwaitingBlink = false;
    m_blinkExtensionUsed = false;
    const bool iPhone = source == Camera::Source::iPhone;
    ScanLog::write(QStringLiteral("scan start%1 min=%2 using %3")
                       .arg(onLockScreen ? QStringLiteral(" (lock screen)") : QString(),
                            QString::asprintf("%.2f", double(Settings::similarityBar(m_services.defaults))),
                            iPhone ? QStringLiteral("iPhone camera") : QStringLiteral("MacBook camera")));
    m_mode = Mode::scanning;
    m_model.setPhase(IslandPhase::scanning(kLookingForYou, kHoldStill));
    // Starting turns the camera's identity work on.
    m_camera->start(source);
    startTimeout(iPhone ? kIPhoneScan : kBuiltInScan, &ScanController::scanTimedOut);
}

// Frames.

void ScanController::frame(const FrameBuffer& picture) {
    FrameAnalysis analysis;
    if (m_services.analyzer) analysis = m_services.analyzer->analyze(picture, m_camera->wantsIdentity());
    std::optional<QImage> preview = makePreview(picture);
    // One hop per frame; a frame that lands after the activity changed is dropped there.
    m_services.clock.onMain(
        [this, alive = std::weak_ptr(m_alive), analysis = std::move(analysis), preview = std::move(preview)] {
            if (!alive.expired()) frameArrived(analysis, preview);
        });
}

std::optional<QImage> ScanController::makePreview(const FrameBuffer& picture) {
    if (!m_camera->wantsPreview()) return std::nullopt;
    // Never reset: every third frame over the controller's life.
    if (++m_previewCounter % kPreviewEvery != 0) return std::nullopt;
    if (picture.width <= 0 || picture.height <= 0 || picture.bytesPerRow < picture.width * 4 ||
        picture.bytes.size() < qsizetype(picture.bytesPerRow) * picture.height)
        return std::nullopt;
    // BGRA bytes are ARGB32 pixels on this little-endian machine; copied, as the frame goes.
    return QImage(reinterpret_cast<const uchar*>(picture.bytes.constData()), picture.width, picture.height,
                  picture.bytesPerRow, QImage::Format_ARGB32)
        .copy();
}

void ScanController::frameArrived(const FrameAnalysis& analysis, const std::optional<QImage>& preview) {
    // A picture taken just before the camera stopped must not come back once
    // the preview was cleared: only the activities that show it publish it.
    const bool showsPreview = m_mode == Mode::enrolling || m_mode == Mode::mirroring;
    if (showsPreview && preview && !preview->isNull()) m_model.setPreview(*preview);
    if (m_mode == Mode::scanning) handleScan(analysis);
    if (m_mode == Mode::enrolling) handleEnroll(analysis);
}

void ScanController::handleScan(const FrameAnalysis& analysis) {
    ++m_framesSeen;
    if (analysis.faceCount >= 2) return fail(QStringLiteral("More than one face in view"));
    if (analysis.faceCount == 0) return;
    m_sawFace = true;
    if (analysis.eyeOpenness) m_blink.update(*analysis.eyeOpenness);
    if (!ScanJudge::isScored(analysis.quality, analysis.embedding.has_value(), m_enrollment.has_value())) return;
    const float similarity = m_enrollment->similarity(*analysis.embedding);
    const float threshold = Settings::similarityBar(m_services.defaults);
    m_judge.score(similarity);
    const double quality = double(*analysis.quality);
    m_services.systemLog.write(QString::asprintf("similarity %.3f min %.2f quality %.2f blinked %s", double(similarity),
                                                 double(threshold), quality, m_blink.blinked ? "true" : "false"));
    ScanLog::write(QString::asprintf("  frame similarity=%.3f quality=%.2f blinked=%s", double(similarity), quality,
                                     yesNo(m_blink.blinked)));
    if (m_matchedAwaitingBlink) {
        // The blink must be the matched face's: only a frame that matches
        // again once the eyes have closed and opened lets the scan go on.
        if (m_blink.blinked && similarity >= threshold) proceed();
        return;
    }
    if (!m_judge.accepts(threshold)) return;
    if (!m_blink.blinked && m_services.password.requiresBlink()) {
        // Identity work stays on: the frames after the blink must still be this face.
        m_matchedAwaitingBlink = true;
        m_model.setPhase(IslandPhase::scanning(QStringLiteral("Blink to continue"), QStringLiteral("Face recognized")));
        return;
    }
    proceed();
}

double ScanController::scanFps() const {
    return ScanJudge::fps(m_framesSeen, m_services.clock.monotonic() - m_scanStartedAt);
}

void ScanController::scanTimedOut() {
    if (m_mode != Mode::scanning) return;
    switch (ScanJudge::onTimeout(m_matchedAwaitingBlink, m_blinkExtensionUsed, m_sawFace)) {
    case ScanJudge::TimeoutAction::extendForBlink:
        m_blinkExtensionUsed = true;
        ScanLog::write(QStringLiteral("  matched but no blink yet: allowing 3 s more"));
        return startTimeout(kBlinkExtension, &ScanController::scanTimedOut);
    case ScanJudge::TimeoutAction::fail: return fail(kTryAgain);
    case ScanJudge::TimeoutAction::endQuietly:
        ScanLog::write(QStringLiteral("scan end: no face found"));
        stopCamera(Mode::idle);
        m_onLockScreen = false;
        m_model.setPhase(IslandPhase::idle());
        return;
    }
}

void ScanController::fail(const QString& reason) {
    if (m_mode != Mode::scanning) return;
    stopCamera(Mode::idle);
    ++m_failures;
    ScanLog::write(QString::asprintf("scan end: REJECTED (%s) best=%.3f blinked=%s failures=%d %.0f fps",
                                     qUtf8Printable(reason), double(m_judge.best()), yesNo(m_blink.blinked), m_failures,
                                     scanFps()));
    show(IslandPhase::failed(QStringLiteral("Not recognized"),
                             ScanJudge::failureSub(m_failures, m_onLockScreen, reason)));
}

// Face set-up.

void ScanController::startEnrollment() {
    emit enrollmentRequested();
    if (m_mode != Mode::idle) return;
    // Set-up always uses the built-in camera.
    if (cameraSource(m_services.screens, m_services.defaults, m_services.cameras) != Camera::Source::builtIn)
        return show(IslandPhase::failed(QStringLiteral("No camera"),
                                        lidClosed() ? QStringLiteral("Open the lid to set up your face")
                                                    : QStringLiteral("Connect a camera to set up your face")));
    if (!m_services.hasFaceModel || !m_services.hasFaceModel())
        return show(IslandPhase::failed(kFaceModelMissing, kMakeFaceModel));
    Clock& clock = m_services.clock;
    Camera::requestAccess(m_services.cameras, [this, &clock, alive = std::weak_ptr(m_alive)](bool granted) {
        clock.onMain([this, alive, granted] {
            if (alive.expired()) return;
            if (!granted)
                return show(IslandPhase::failed(QStringLiteral("Camera access is off"),
                                                QStringLiteral("Allow it in System Settings")));
            // A scan (a wake on the lock screen) may have begun during the wait: it keeps the camera.
            if (m_mode != Mode::idle) return;
            beginEnrollment();
        });
    });
}

int ScanController::sampleCount() const {
    int taken = 0;
    for (const auto& [pose, count] : m_covered) taken += count;
    return taken;
}

void ScanController::beginEnrollment() {
    m_samples.clear();
    m_covered.clear();
    m_sawPitch = false;
    m_lastSample = -std::numeric_limits<double>::infinity();
    m_mode = Mode::enrolling;
    m_model.setPreview(std::nullopt);
    m_camera->setWantsPreview(true);
    m_model.setPhase(IslandPhase::enrolling(0, EnrollmentPoses::caption(FacePose::centre)));
    m_camera->start(Camera::Source::builtIn);
    m_camera->preferCenterStageFormat();
    m_camera->setCenterStage(true);
    startTimeout(kEnrollment, &ScanController::enrollmentTimedOut);
}

void ScanController::setupLog(const QString& line) {
    const double now = m_services.clock.monotonic();
    if (now - m_lastPoseLog <= kSetupLogEvery) return;
    m_lastPoseLog = now;
    ScanLog::write(line);
}

void ScanController::handleEnroll(const FrameAnalysis& analysis) {
    if (analysis.faceCount != 1 || !analysis.embedding) return;
    const double now = m_services.clock.monotonic();
    if (now - m_lastSample <= kSampleSpacing) return;
    if (analysis.pitch) m_sawPitch = true;
    const auto pose = FacePoses::of(analysis.yaw, analysis.pitch);
    if (!pose)
        return setupLog(
            QStringLiteral("setup: no pose yet — yaw=%1 pitch=%2").arg(angle(analysis.yaw), angle(analysis.pitch)));
    const double minimum = EnrollmentPoses::minimumQuality(*pose);
    if (!analysis.quality || double(*analysis.quality) < minimum)
        return setupLog(QString::asprintf("setup: %s rejected, quality %.2f < %.2f",
                                          qUtf8Printable(EnrollmentPoses::name(*pose)),
                                          analysis.quality ? double(*analysis.quality) : -1.0, minimum));
    const int n = EnrollmentPoses::count(m_covered, *pose);
    if (n >= EnrollmentPoses::kSamplesPerPose) {
        // A complete pose adds nothing; the user is only pointed on.
        if (const auto missing = EnrollmentPoses::missing(m_covered, m_sawPitch)) prompt(*missing);
        return;
    }
    m_covered[*pose] = n + 1;
    m_samples.emplace_back(analysis.embedding->begin(), analysis.embedding->end());
    m_lastSample = now;
    ScanLog::write(QString::asprintf(
        "setup: %s %d/%d (yaw %.0f, pitch %.0f)", qUtf8Printable(EnrollmentPoses::name(*pose)), n + 1,
        EnrollmentPoses::kSamplesPerPose, double(analysis.yaw.value_or(0)), double(analysis.pitch.value_or(0))));
    if (const auto missing = EnrollmentPoses::missing(m_covered, m_sawPitch)) return prompt(*missing);

    m_model.setPhase(IslandPhase::enrolling(1, QStringLiteral("Got it")));
    // Held only until they are stored.
    const std::vector<Embedding> samples = std::exchange(m_samples, {});
    stopCamera(Mode::confirming);
    m_services.systemLog.write(QStringLiteral("setup done, %1 embeddings").arg(samples.size()));
    if (const auto error = m_services.store.save(samples)) {
        // The face saved before stays as it was.
        m_mode = Mode::idle;
        return show(IslandPhase::failed(QStringLiteral("Couldn't save your face"), *error));
    }
    m_failures = 0;
    m_model.setPhase(IslandPhase::recognized(QStringLiteral("Face saved")));
    m_services.clock.after(kFaceSaved, [this, alive = std::weak_ptr(m_alive)] {
        if (alive.expired()) return;
        stopCamera(Mode::idle);
        m_onLockScreen = false;
        m_model.setPhase(IslandPhase::idle());
    });
}

void ScanController::prompt(FacePose pose) {
    m_model.setPhase(
        IslandPhase::enrolling(EnrollmentPoses::progress(m_covered, m_sawPitch), EnrollmentPoses::caption(pose)));
}

void ScanController::enrollmentTimedOut() {
    if (m_mode != Mode::enrolling) return;
    stopCamera(Mode::idle);
    show(IslandPhase::failed(QStringLiteral("Setup didn't finish"),
                             QStringLiteral("Didn't see: ") + EnrollmentPoses::missingNames(m_covered, m_sawPitch)));
}

// The camera mirror.

void ScanController::startMirror() {
    const quint64 request = ++m_mirrorRequest;
    if (m_mode != Mode::idle) return;
    const auto source = cameraSource(m_services.screens, m_services.defaults, m_services.cameras);
    if (!source) return;
    Clock& clock = m_services.clock;
    Camera::requestAccess(m_services.cameras,
                          [this, &clock, alive = std::weak_ptr(m_alive), request, source = *source](bool granted) {
                              clock.onMain([this, alive, request, granted, source] {
                                  if (alive.expired()) return;
                                  if (!granted) {
                                      // The mirror tab says so itself.
                                      ScanLog::write(QStringLiteral("mirror: camera access refused"));
                                      return;
                                  }
                                  // The tab was left, or another activity began, during the wait.
                                  if (request != m_mirrorRequest || m_mode != Mode::idle) return;
                                  beginMirror(source);
                              });
                          });
}

void ScanController::beginMirror(Camera::Source source) {
    m_mode = Mode::mirroring;
    m_camera->setWantsPreview(true);
    m_camera->start(source);
    // After the start: starting a stopped camera turns identity work back on,
    // and the mirror uses its frames only as pictures.
    m_camera->setWantsIdentity(false);
    m_camera->preferCenterStageFormat();
    m_camera->setCenterStage(true);
}

void ScanController::stopMirror() {
    ++m_mirrorRequest;
    if (m_mode != Mode::mirroring) return;
    stopCamera(Mode::idle);
}

// Confirmation.

void ScanController::proceed() {
    m_services.clock.onMain([this, alive = std::weak_ptr(m_alive)] {
        if (!alive.expired()) succeed();
    });
}

void ScanController::succeed() {
    // A second accepting frame of the same scan finds the scan over.
    if (m_mode != Mode::scanning) return;
    stopCamera(Mode::confirming);
    // An accepted face lifts the pause, even if the unlock then fails.
    m_failures = 0;
    ScanLog::write(
        QString::asprintf("scan end: MATCHED best=%.3f blinked=yes %.0f fps", double(m_judge.best()), scanFps()));
    const QString name = GreetingName::greeting(m_services.defaults, m_services.directory.fullName());
    m_model.setPhase(IslandPhase::recognized(QStringLiteral("Hi, ") + name));
    m_services.clock.after(kGreeting, [this, alive = std::weak_ptr(m_alive)] {
        if (!alive.expired()) greeted();
    });
}

void ScanController::greeted() {
    // The session unlocked, or something else ended the activity, meanwhile.
    if (m_mode != Mode::confirming) return;
    if (m_onLockScreen)
        unlock();
    else
        confirm();
}

void ScanController::confirm() {
    m_model.setPhase(IslandPhase::touchID(QStringLiteral("Touch ID to confirm")));
    const std::shared_ptr<BiometricContext> context = m_services.biometrics.makeContext();
    // The question can't hang the controller: after 10 s it is withdrawn,
    // which answers it with a failure.
    auto watchdog = std::make_shared<TimerHandle>(
        m_services.clock.after(kConfirmationWatchdog, [context] { context->invalidate(); }));
    Clock& clock = m_services.clock;
    context->evaluate(QStringLiteral("confirm it's you"),
                      [this, &clock, alive = std::weak_ptr(m_alive), watchdog](bool ok) {
                          clock.onMain([this, alive, watchdog, ok] {
                              watchdog->cancel();
                              if (!alive.expired()) confirmed(ok);
                          });
                      });
}

void ScanController::confirmed(bool ok) {
    const auto end = [this] {
        stopCamera(Mode::idle);
        m_onLockScreen = false;
        m_model.setPhase(IslandPhase::idle());
    };
    // Any failure (cancelled, not matched, no sensor, withdrawn) ends quietly.
    if (!ok) return end();
    m_model.setPhase(IslandPhase::recognized(QStringLiteral("Confirmed")));
    m_services.clock.after(kConfirmed, [alive = std::weak_ptr(m_alive), end] {
        if (!alive.expired()) end();
    });
}

void ScanController::unlock() {
    // With face unlock off the user is only pointed to the login window, silently.
    if (!Settings::faceUnlockEnabled.read(m_services.defaults, false)) return pointToTouchID();
    if (!m_judge.isStrongEnough()) {
        ScanLog::write(QStringLiteral("face unlock: match not strong enough (best run %1, needed %2 ≥ %3)")
                           .arg(m_judge.bestStrongRun())
                           .arg(ScanJudge::kStrongRunNeeded)
                           .arg(shortest(ScanJudge::kStrong)));
        return pointToTouchID();
    }
    // A password that was typed and did not unlock would only fail again.
    // Where the session manager is asked instead, nothing typed can have
    // been wrong: it is asked again.
    if (m_services.unlocker.typesPassword() && m_services.password.isSuspect()) {
        ScanLog::write(QStringLiteral("face unlock: skipped, saved password didn't unlock last time"));
        return pointToTouchID();
    }
    m_model.setPhase(IslandPhase::recognized(QStringLiteral("Unlocking…")));
    m_services.clock.after(kPaintBeforeTyping, [this, alive = std::weak_ptr(m_alive)] {
        if (!alive.expired()) typePassword();
    });
}

void ScanController::typePassword() {
    if (m_mode != Mode::confirming) return;
    // The password is read inside, just before the keys, and wiped right after.
    const Unlocker::Outcome outcome = m_services.unlocker.typePassword();
    if (outcome.kind == Unlocker::Outcome::Kind::skipped) {
        ScanLog::write(QStringLiteral("face unlock: skipped, ") + outcome.reason);
        return pointToTouchID();
    }
    ScanLog::write(QStringLiteral("face unlock: password typed (run of %1 ≥ %2)")
                       .arg(m_judge.bestStrongRun())
                       .arg(shortest(ScanJudge::kStrong)));
    // The session may already have let the user in while the keys went.
    if (m_mode == Mode::confirming) startTimeout(kRecheck, &ScanController::recheck);
}

void ScanController::recheck() {
    if (!Unlocker::isScreenLocked(m_services.lock)) return;
    ScanLog::write(QStringLiteral("face unlock: still locked after typing, falling back to Touch ID"));
    if (m_services.unlocker.typesPassword()) m_services.password.markSuspect();
    pointToTouchID();
}

void ScanController::pointToTouchID() {
    // Only a pointer to the login window's own Touch ID: nothing is evaluated here.
    m_model.setPhase(IslandPhase::touchID(kTouchIDToUnlock));
    startTimeout(kTouchIDCaption, &ScanController::reset);
}

void ScanController::reset() {
    stopCamera(Mode::idle);
    m_onLockScreen = false;
    m_model.setPhase(IslandPhase::idle());
}

// Shared operations.

void ScanController::show(const IslandPhase& phase) {
    m_model.setPhase(phase);
    m_model.shake();
    m_services.clock.after(kCaptionHold, [this, alive = std::weak_ptr(m_alive), phase] {
        if (alive.expired()) return;
        // Another phase or a new activity keeps the island as it is.
        if (m_model.phase() == phase && m_mode == Mode::idle) m_model.setPhase(IslandPhase::idle());
    });
}

void ScanController::startTimeout(double seconds, Action action) {
    m_timeout.cancel();
    m_timeout = m_services.clock.after(seconds, [this, alive = std::weak_ptr(m_alive), action] {
        if (!alive.expired()) (this->*action)();
    });
}

void ScanController::stopCamera(Mode next) {
    m_timeout.cancel();
    // The face goes with the camera: a scan or set-up begun later loads or
    // takes its own, and the vectors' memory is wiped as it is freed.
    m_enrollment.reset();
    m_samples.clear();
    m_camera->setCenterStage(false);
    m_camera->restoreFormat();
    m_camera->setWantsPreview(false);
    m_camera->stop();
    m_mode = next;
    m_model.setPreview(std::nullopt);
    // The models go once no frame has needed them for a while; a scan,
    // set-up or mirror running by then keeps them.
    m_modelRelease.cancel();
    if (m_services.releaseFaceModels)
        m_modelRelease = m_services.clock.after(kModelGrace, [this, alive = std::weak_ptr(m_alive)] {
            if (alive.expired() || m_mode == Mode::scanning || m_mode == Mode::enrolling || m_mode == Mode::mirroring)
                return;
            m_camera->perform(m_services.releaseFaceModels);
        });
}
