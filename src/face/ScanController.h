#pragma once

#include "model/ScanControl.h"

#include "face/Camera.h"

#include <QObject>

#include <optional>

class IslandModel;
class Screens;
class UserDefaults;

// The face-scan controller. It holds the live model strongly; the model links back weakly.
class ScanController : public QObject, public ScanControl {
    Q_OBJECT
public:
    explicit ScanController(IslandModel& model, QObject* parent = nullptr);

    IslandModel& model() const { return m_model; }

    // The camera a scan or the mirror would use: the built-in one when a screen
    // has a notch (a notched screen stands for the built-in camera), otherwise
    // an iPhone when the user chose it, otherwise none.
    static std::optional<Camera::Source> cameraSource(const Screens& screens, const UserDefaults& defaults);

    // The count of failed scans; scans are refused while it has reached 3.
    int failures() const { return m_failures; }
    void setFailures(int failures) { m_failures = failures; }

    // Starts a recognition scan when idle; refuses after three failures or
    // while the face model, an enrolled face or camera access is missing.
    void startScan(bool onLockScreen) override;
    // Starts face set-up when idle, with a notched screen, the face model and camera access.
    void startEnrollment() override;

signals:
    // A scan or a set-up was asked for (announced before the request is judged).
    void scanRequested(bool onLockScreen);
    void enrollmentRequested();

private:
    IslandModel& m_model;
    int m_failures = 0;
};
