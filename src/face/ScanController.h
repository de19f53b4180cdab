#pragma once

#include "face/Camera.h"

#include <QObject>

#include <optional>

class IslandModel;

// The face-scan controller. It holds the live model strongly; the model links back weakly.
class ScanController : public QObject {
    Q_OBJECT
public:
    explicit ScanController(IslandModel& model, QObject* parent = nullptr);

    IslandModel& model() const { return m_model; }

    // The camera a scan or the mirror would use: the built-in one when a screen
    // has a notch (a notched screen stands for the built-in camera), otherwise
    // an iPhone when the user chose it ("useIPhoneCamera"), otherwise none.
    static std::optional<Camera::Source> cameraSource();

private:
    IslandModel& m_model;
};
