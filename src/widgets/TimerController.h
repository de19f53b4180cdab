#pragma once

#include "model/TimerControl.h"

#include <QObject>

class IslandModel;

// The timer controller. It holds the live model strongly; the model links back weakly.
class TimerController : public QObject, public TimerControl {
    Q_OBJECT
public:
    explicit TimerController(IslandModel& model, QObject* parent = nullptr);

    IslandModel& model() const { return m_model; }

private:
    IslandModel& m_model;
};
