#pragma once

#include <QObject>

class IslandModel;

// The face-scan controller. It holds the live model strongly; the model links back weakly.
class ScanController : public QObject {
    Q_OBJECT
public:
    explicit ScanController(IslandModel& model, QObject* parent = nullptr);

    IslandModel& model() const { return m_model; }

private:
    IslandModel& m_model;
};
