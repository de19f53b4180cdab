#pragma once

#include "model/ScanControl.h"

#include "face/Camera.h"
#include "face/Enrollment.h"
#include "face/EnrollmentPoses.h"
#include "face/ScanJudge.h"
#include "face/vision/BlinkDetector.h"
#include "face/vision/FaceAnalyzer.h"
#include "model/IslandPhase.h"
#include "platform/Clock.h"

#include <QImage>
#include <QObject>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

class Biometrics;
class FaceStore;
class IslandModel;
class LocalDirectory;
class ScreenLock;
class Screens;
class SystemLog;
class UnlockPassword;
class Unlocker;
class UserDefaults;

// The face-scan controller: one activity at a time (a recognition scan, the
// confirmation that follows a match, face set-up, the camera mirror), the
// camera it owns, and the island's face phase, preview and shake as its only
// output besides the log. Scans start from the menu and the "scan" link (off
// the lock screen: a biometric confirmation follows the match, nothing is
// unlocked) and by themselves when the screens wake while locked (a strong
// match types the saved password into the login window). Set-up collects five
// samples of each head pose and saves them as the enrolled face; the mirror
// shows the camera's pictures alone. Main thread, but for the frames' analysis
// on the camera's queue. It holds the live model strongly; the model links
// back weakly.
class ScanController : public QObject, public ScanControl {
    Q_OBJECT
public:
    enum class Mode { idle, scanning, enrolling, confirming, mirroring };

    // What the controller reaches; each must outlive it.
    struct Services {
        Clock& clock;
        UserDefaults& defaults;
        ScreenLock& lock;
        const Screens& screens;
        CameraHost& cameras;
        // The system log takes one line per scored frame.
        SystemLog& systemLog;
        const FaceStore& store;
        UnlockPassword& password;
        Unlocker& unlocker;
        Biometrics& biometrics;
        const LocalDirectory& directory;
        // What the frames go through on the camera's queue; none: no face is ever seen.
        FaceAnalyzer* analyzer = nullptr;
        // Whether the face model loaded (asked before every scan).
        std::function<bool()> hasFaceModel;
        // Lets the landmarker and the face model go, on the camera's queue:
        // they are big, and the next scan makes them again.
        std::function<void()> releaseFaceModels;
    };

    // How long things take, in seconds of the host's clock.
    static constexpr double kBuiltInScan = 5;
    static constexpr double kIPhoneScan = 8;
    static constexpr double kBlinkExtension = 3;
    static constexpr double kCaptionHold = 1.5;
    static constexpr double kGreeting = 0.8;
    static constexpr double kConfirmed = 0.6;
    static constexpr double kConfirmationWatchdog = 10;
    static constexpr double kRecheck = 4;
    static constexpr double kTouchIDCaption = 10;
    // Typing holds up the main thread: first the island gets the time to draw
    // "Unlocking…" (its next frame is at most one display frame away, and Qt
    // paints after the queued calls, so a queued call alone would run first).
    static constexpr double kPaintBeforeTyping = 0.05;
    // Set-up: how long it may take, the least time between two samples, how
    // often a skipped frame may be logged, and how long "Face saved" stays.
    static constexpr double kEnrollment = 75;
    static constexpr double kSampleSpacing = 0.25;
    static constexpr double kSetupLogEvery = 1;
    static constexpr double kFaceSaved = 1.2;
    // How long the landmarker and the face model stay after the camera
    // stops: a scan soon after another finds them ready.
    static constexpr double kModelGrace = 60;
    // Of the frames offered while previews are wanted, every third makes one.
    static constexpr int kPreviewEvery = 3;

    ScanController(IslandModel& model, const Services& services, QObject* parent = nullptr);
    ~ScanController() override;

    IslandModel& model() const { return m_model; }

    // The camera a scan or the mirror would use: the built-in one when a screen
    // has a notch (a notched screen stands for the built-in camera) or, with
    // any screen lit, when the desktop has a built-in camera (a desktop's
    // capture devices are; its screens report no notch); otherwise an iPhone
    // when the user chose it, otherwise none.
    static std::optional<Camera::Source> cameraSource(const Screens& screens, const UserDefaults& defaults,
                                                      const CameraHost& cameras);

    // The count of failed scans; scans are refused while it has reached 3.
    int failures() const { return m_failures; }
    void setFailures(int failures) { m_failures = failures; }
    Mode mode() const { return m_mode; }
    static QString modeName(Mode mode);
    // The current or last scan was started for the lock screen.
    bool onLockScreen() const { return m_onLockScreen; }
    // This scan's verdict so far.
    const ScanJudge& judge() const { return m_judge; }
    Camera& camera() const { return *m_camera; }

    // Starts a recognition scan when idle (the mirror gives way); refuses
    // after three failures or while the face model, an enrolled face or camera
    // access is missing, with a caption off the lock screen and silently on it.
    void startScan(bool onLockScreen) override;
    // Starts face set-up when idle: refused with a caption without the
    // built-in camera (see cameraSource), the face model or camera access.
    void startEnrollment() override;
    // The camera mirror: from idle with a camera source and access granted,
    // previews only; stopping ends only the mirror itself.
    void startMirror() override;
    void stopMirror() override;

    // The samples of this set-up, per pose, and whether a frame carried a pitch.
    const EnrollmentPoses::Counts& covered() const { return m_covered; }
    int sampleCount() const;
    bool sawPitch() const { return m_sawPitch; }

signals:
    // A scan or a set-up was asked for (announced before the request is judged).
    void scanRequested(bool onLockScreen);
    void enrollmentRequested();

private:
    friend class ScanControllerProbe;
    using Action = void (ScanController::*)();

    void screenLocked();
    void screensWoke();
    void screenUnlocked();
    void refuse(bool onLockScreen, const QString& caption, const QString& sub);
    // No screen is lit: the lid is closed over the built-in camera.
    bool lidClosed() const;
    void beginScan(bool onLockScreen, Camera::Source source, Enrollment enrollment);
    void beginEnrollment();
    void handleEnroll(const FrameAnalysis& analysis);
    void prompt(FacePose pose);
    void enrollmentTimedOut();
    // Throttled set-up lines: at most one a second, whatever they say.
    void setupLog(const QString& line);
    void beginMirror(Camera::Source source);
    void frameArrived(const FrameAnalysis& analysis, const std::optional<QImage>& preview);
    void handleScan(const FrameAnalysis& analysis);
    void scanTimedOut();
    void fail(const QString& reason);
    void proceed();
    void succeed();
    void greeted();
    void confirm();
    void confirmed(bool ok);
    void unlock();
    void typePassword();
    void recheck();
    void pointToTouchID();
    void reset();
    void show(const IslandPhase& phase);
    void startTimeout(double seconds, Action action);
    void stopCamera(Mode next);
    double scanFps() const;
    // Camera queue.
    void frame(const FrameBuffer& frame);
    std::optional<QImage> makePreview(const FrameBuffer& frame);

    IslandModel& m_model;
    Services m_services;
    Mode m_mode = Mode::idle;
    TimerHandle m_timeout;
    TimerHandle m_modelRelease;
    std::optional<Enrollment> m_enrollment;
    ScanJudge m_judge;
    BlinkDetector m_blink;
    double m_scanStartedAt = 0;  // monotonic
    bool m_sawFace = false;
    int m_framesSeen = 0;
    bool m_matchedAwaitingBlink = false;
    bool m_blinkExtensionUsed = false;
    int m_failures = 0;
    bool m_isLocked = false;
    bool m_onLockScreen = false;
    // Set-up; times on the monotonic clock.
    std::vector<Embedding> m_samples;
    double m_lastSample = -std::numeric_limits<double>::infinity();
    EnrollmentPoses::Counts m_covered;
    double m_lastPoseLog = -std::numeric_limits<double>::infinity();
    bool m_sawPitch = false;
    // Each mirror start and stop draws a new number: a start waiting for the
    // camera permission goes on only while it still holds the latest.
    quint64 m_mirrorRequest = 0;
    // Camera queue only.
    int m_previewCounter = 0;
    // Lets a hop or a timer that outlives the controller do nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // Last: it goes first, and with it the queue that runs the frames.
    std::unique_ptr<Camera> m_camera;
};
