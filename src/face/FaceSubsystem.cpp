/*
 * Builds face unlock's parts, wires them together and passes requests from the cards, the actions
 * and the launch on to them. The constructor makes the password, store, embedder, analyzer and
 * unlocker; launch() adds the scan controller, which borrows them and is handed to the model.
 * Until then a scan, a set-up, a deletion and the mirror's controls do nothing. Keychain work goes
 * to a background task that shares ownership of what it uses, while scans and set-ups start in
 * main-thread tasks that first check this object still exists.
 */
#include "face/FaceSubsystem.h"

#include "base/LaunchLog.h"
#include "face/Camera.h"
#include "face/FaceStateLine.h"
#include "face/FaceStore.h"
#include "face/ScanController.h"
#include "face/UnlockPassword.h"
#include "face/UnlockPasswordDialogs.h"
#include "face/Unlocker.h"
#include "face/views/FaceCards.h"
#include "face/vision/FaceAnalyzer.h"
#include "face/vision/FaceEmbedder.h"
#include "model/IslandModel.h"
#include "platform/Clock.h"
#include "platform/Threads.h"

#include <malloc.h>

// The embedder has to exist before the analyzer, whose callback keeps a raw pointer to it, and the
// password before the unlocker, which takes a reference. C++ initialises members in the order the
// class declares them, whatever the order of this list.
FaceSubsystem::FaceSubsystem(IslandModel& model, const Services& services)
    : m_model(model),
      m_services(services),
      m_password(std::make_shared<UnlockPassword>(
          UnlockPassword::Services{services.clock, services.keychain, services.directory, services.defaults})),
      m_store(std::make_shared<FaceStore>(
          FaceStore::Services{services.keychain, services.directory, services.notifications, services.clock})),
      m_embedder(
          std::make_unique<FaceEmbedder>(services.faceModels, [&clock = services.clock] { return clock.monotonic(); })),
      m_analyzer(std::make_unique<FaceAnalyzer>(
          services.faceModels,
          [embedder = m_embedder.get()](const FaceLandmarks& face, const FrameBuffer& frame) {
              return embedder->embedding(face, frame);
          })),
      m_unlocker(std::make_unique<Unlocker>(
          Unlocker::Services{services.lock, services.accessibility, services.keys, *m_password,
                             [&threads = services.threads](double seconds) { threads.stall(seconds); }})) {}

// Defined here because the header only forward-declares types held by unique_ptr, and deleting
// them needs their full definitions.
FaceSubsystem::~FaceSubsystem() = default;

// The mirror tab runs the camera through the scan controller only while it is on screen.
void FaceSubsystem::registerCards(CardRegistry& cards) {
    FaceCards::registerCards(cards, m_model, m_services.clock,
                             MirrorView::Controls{[this] {
                                                      // The model is asked at each call, not once at
                                                      // registration, so the card also works with a
                                                      // controller made later.
                                                      if (auto* scans = m_model.scans()) scans->startMirror();
                                                  },
                                                  [this] {
                                                      if (auto* scans = m_model.scans()) scans->stopMirror();
                                                  }});
}

// The task holds its own shares of the password and the store, not this object, so it can finish
// after the subsystem is gone. The logged step means queued, not done.
void FaceSubsystem::queueKeychainWork(LaunchLog& log) {
    // Loading moves a face left in the former file into the keychain.
    m_services.clock.inBackground([password = m_password, store = m_store] {
        password->resealIfNeeded();
        // The returned face is dropped; a scan loads its own.
        store->load();
    });
    log.did(LaunchLog::Step::keychainWorkQueued);
}

void FaceSubsystem::launch(LaunchLog& log) {
    const Services& s = m_services;
    m_controller = std::make_unique<ScanController>(
        m_model, ScanController::Services{s.clock, s.defaults, s.lock, s.screens, s.cameras, s.systemLog, *m_store,
                                          *m_password, *m_unlocker, s.biometrics, s.directory, m_analyzer.get(),
                                          [embedder = m_embedder.get()] { return embedder->hasModel(); },
                                          [embedder = m_embedder.get(), analyzer = m_analyzer.get()] {
                                              // The controller hands this to its camera once
                                              // kModelGrace has passed since a stop and no scan,
                                              // set-up or mirror is running. Both models go before
                                              // the trim, which can only give back memory already
                                              // freed.
                                              analyzer->releaseLandmarker();
                                              embedder->releaseModel();
                                              // dlib's predictor is some hundred thousand small blocks: freed,
                                              // they stay with the allocator, resident, until it is asked to
                                              // hand its free memory back.
                                              malloc_trim(0);
                                          }});
    m_model.setScans(m_controller.get());
    log.did(LaunchLog::Step::scanControllerMade);
}

void FaceSubsystem::askForPasswordAccess(LaunchLog& log) {
    // While the screen is locked nothing is asked and no step is logged; the controller asks when
    // the screen unlocks.
    if (Unlocker::isScreenLocked(m_services.lock)) return;
    m_password->askForAccessIfNeeded();
    log.did(LaunchLog::Step::passwordAccessAsked);
}

void FaceSubsystem::describe(QJsonObject& line) const {
    if (m_controller) FaceStateLine::describe(line, *m_controller);
}

void FaceSubsystem::scan() {
    // False means the scan was not started by the lock screen: refusals are shown, and a match
    // leads to a Touch ID confirmation instead of typing the password.
    m_services.clock.onMain([this, alive = std::weak_ptr(m_alive)] {
        if (!alive.expired() && m_controller) m_controller->startScan(false);
    });
}

void FaceSubsystem::setUp() {
    m_services.clock.onMain([this, alive = std::weak_ptr(m_alive)] {
        if (!alive.expired() && m_controller) m_controller->startEnrollment();
    });
}

void FaceSubsystem::deleteFace() {
    if (!m_controller) return;
    m_store->remove();
    // With 3 failures startScan would answer that face unlock is paused; at 0 it can get as far as
    // finding that no face is set up.
    m_controller->setFailures(0);
}

UnlockPasswordDialogs& FaceSubsystem::unlockDialogs() {
    // Made once and kept. The check takes no lock, so calls must not overlap.
    if (!m_unlockDialogs) {
        const Services& s = m_services;
        m_unlockDialogs =
            std::make_unique<UnlockPasswordDialogs>(s.alerts, s.application, s.accessibility, *m_password, s.defaults);
    }
    return *m_unlockDialogs;
}

void FaceSubsystem::checkUnlockSetup() { unlockDialogs().checkUnlockSetup(); }

void FaceSubsystem::setUnlockPassword() { unlockDialogs().setUnlockPassword(); }

void FaceSubsystem::forgetUnlockPassword() { unlockDialogs().forgetUnlockPassword(); }

void FaceSubsystem::askCameraAccess(std::function<void(bool granted)> done) {
    Camera::requestAccess(m_services.cameras, std::move(done));
}
