#pragma once

#include "face/FaceAnalyzer.h"

#include <QJsonObject>

#include <functional>

#include <memory>

class Accessibility;
class Alerts;
class Biometrics;
class CameraHost;
class Application;
class CardRegistry;
class Clock;
class FaceStore;
class IslandModel;
class KeyEvents;
class Keychain;
class LocalDirectory;
class NotificationCenter;
class ScanController;
class ScreenLock;
class Screens;
class SystemLog;
class Threads;
class UnlockPassword;
class UnlockPasswordDialogs;
class Unlocker;
class UserDefaults;

// Face unlock's front door: the saved unlock password and the unlocker that
// types it (made with the door), the scan controller (made at launch, and
// handed to the model as its scan control) and the unlock-password dialogs
// (made on first use), with the actions the status menu and the settings reach.
// Its display is the face-scan card it registers, drawn from the model.
class FaceSubsystem {
public:
    // The desktop services face unlock reaches; each must outlive it.
    struct Services {
        Clock& clock;
        Alerts& alerts;
        Application& application;
        Accessibility& accessibility;
        Keychain& keychain;
        const LocalDirectory& directory;
        NotificationCenter& notifications;
        UserDefaults& defaults;
        ScreenLock& lock;
        KeyEvents& keys;
        // Where the typing waits between key presses.
        Threads& threads;
        const Screens& screens;
        CameraHost& cameras;
        SystemLog& systemLog;
        Biometrics& biometrics;
    };

    FaceSubsystem(IslandModel& model, const Services& services);
    ~FaceSubsystem();
    FaceSubsystem(const FaceSubsystem&) = delete;
    FaceSubsystem& operator=(const FaceSubsystem&) = delete;

    // The face-scan display with the enrolment's dial, and the mirror tab.
    void registerCards(CardRegistry& cards);
    // Keychain work may prompt or block; it runs off the main thread.
    void queueKeychainWork();
    // Makes the scan controller (launch); the landmarker must be in by then.
    void launch();
    // Asks for the unlock password's keychain access when it is needed.
    void askForPasswordAccess();
    // Its part of a scenario's state line: "face" {"mode", "failures",
    // "onLockScreen", "phase", "caption", "progress"} once the controller is made.
    void describe(QJsonObject& line) const;

    // The actions; those that need the scan controller do nothing before
    // launch. A scan and the set-up start in a main-thread task.
    void scan();
    void setUp();
    void deleteFace();
    void checkUnlockSetup();
    void setUnlockPassword();
    void forgetUnlockPassword();
    // The camera permission: true when authorised; asks the user while
    // undecided; false without asking when denied or restricted. `done` may
    // run on any thread.
    void askCameraAccess(std::function<void(bool granted)> done);

    ScanController* scanController() const { return m_controller.get(); }
    UnlockPassword& unlockPassword() const { return *m_password; }
    FaceStore& faceStore() const { return *m_store; }
    // What the camera's frames go through; none until a landmarker is handed
    // in (a scenario hands in its scripted one, the program dlib's), which
    // must be before launch: one handed in later is dropped.
    FaceAnalyzer* analyzer() const { return m_analyzer.get(); }
    void useLandmarker(std::unique_ptr<FaceLandmarker> landmarker, FaceAnalyzer::Embed embed);
    Unlocker& unlocker() const { return *m_unlocker; }

private:
    UnlockPasswordDialogs& unlockDialogs();

    IslandModel& m_model;
    Services m_services;
    // Shared with the launch's background work, which may outlive the door.
    std::shared_ptr<UnlockPassword> m_password;
    std::shared_ptr<FaceStore> m_store;
    std::unique_ptr<FaceLandmarker> m_landmarker;
    std::unique_ptr<FaceAnalyzer> m_analyzer;
    std::unique_ptr<Unlocker> m_unlocker;
    std::unique_ptr<ScanController> m_controller;
    std::unique_ptr<UnlockPasswordDialogs> m_unlockDialogs;
    // Lets a queued scan see that the subsystem is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
