#include "face/ScanController.h"

#include "base/SettingsKeys.h"
#include "model/NotchGeometry.h"
#include "platform/Screens.h"
#include "platform/UserDefaults.h"

#include <algorithm>

ScanController::ScanController(IslandModel& model, QObject* parent) : QObject(parent), m_model(model) {}

std::optional<Camera::Source> ScanController::cameraSource(const Screens& screens, const UserDefaults& defaults) {
    const auto all = screens.all();
    if (std::any_of(all.begin(), all.end(), [](const ScreenInfo& s) { return NotchGeometry::of(s).hasNotch; }))
        return Camera::Source::builtIn;
    if (Settings::useIPhoneCamera.read(defaults, false)) return Camera::Source::iPhone;
    return std::nullopt;
}

// The camera, the face model and enrolment come with face unlock. Until then
// the face model is missing, so every request is refused and nothing starts.
void ScanController::startScan(bool onLockScreen) { emit scanRequested(onLockScreen); }

void ScanController::startEnrollment() { emit enrollmentRequested(); }
