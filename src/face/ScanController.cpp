#include "face/ScanController.h"

#include "model/NotchGeometry.h"
#include "platform/Host.h"
#include "platform/UserDefaults.h"

ScanController::ScanController(IslandModel& model, QObject* parent) : QObject(parent), m_model(model) {}

std::optional<Camera::Source> ScanController::cameraSource() {
    if (NotchGeometry::withNotch(Host::current().screens().all())) return Camera::Source::builtIn;
    if (Host::current().defaults().boolean(QStringLiteral("useIPhoneCamera"), false)) return Camera::Source::iPhone;
    return std::nullopt;
}

// The camera, the face model and enrolment come with face unlock. Until then
// the face model is missing, so every request is refused and nothing starts.
void ScanController::startScan(bool onLockScreen) { emit scanRequested(onLockScreen); }

void ScanController::startEnrollment() { emit enrollmentRequested(); }
