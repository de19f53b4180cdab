#include "face/FaceSubsystem.h"

#include "face/FaceDisplay.h"
#include "face/FaceStore.h"
#include "face/ScanController.h"
#include "face/UnlockPassword.h"
#include "face/UnlockPasswordDialogs.h"
#include "model/IslandModel.h"
#include "platform/Clock.h"

FaceSubsystem::FaceSubsystem(IslandModel& model, const Services& services) : m_model(model), m_services(services) {}

FaceSubsystem::~FaceSubsystem() = default;

void FaceSubsystem::registerCards(CardRegistry& cards) { FaceDisplay::addTo(cards); }

void FaceSubsystem::queueKeychainWork() {
    m_services.clock.inBackground([] {
        UnlockPassword::resealIfNeeded();
        FaceStore::load();
    });
}

void FaceSubsystem::launch() {
    m_controller = std::make_unique<ScanController>(m_model);
    m_model.setScans(m_controller.get());
}

void FaceSubsystem::askForPasswordAccess() { UnlockPassword::askForAccessIfNeeded(); }

void FaceSubsystem::scan() {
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
    FaceStore::remove(m_services.keychain, m_services.directory, m_services.notifications);
    m_controller->setFailures(0);
}

UnlockPasswordDialogs& FaceSubsystem::unlockDialogs() {
    if (!m_unlockDialogs) {
        const Services& s = m_services;
        m_unlockDialogs = std::make_unique<UnlockPasswordDialogs>(s.alerts, s.application, s.accessibility, s.keychain,
                                                                  s.directory, s.defaults);
    }
    return *m_unlockDialogs;
}

void FaceSubsystem::checkUnlockSetup() { unlockDialogs().checkUnlockSetup(); }

void FaceSubsystem::setUnlockPassword() { unlockDialogs().setUnlockPassword(); }

void FaceSubsystem::forgetUnlockPassword() { unlockDialogs().forgetUnlockPassword(); }
