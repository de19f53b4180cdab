#pragma once

#include <QObject>

class IslandModel;

// The headphones' battery levels and the card shown when headphones connect.
class BatteryController : public QObject {
    Q_OBJECT
public:
    explicit BatteryController(IslandModel& model, QObject* parent = nullptr);

    IslandModel& model() const { return m_model; }

private:
    IslandModel& m_model;
};
