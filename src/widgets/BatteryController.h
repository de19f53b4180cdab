#pragma once

#include <QObject>

#include <functional>

#include "platform/Clock.h"

class IslandModel;

// The headphones' battery levels and the card shown when headphones connect.
class BatteryController : public QObject {
    Q_OBJECT
public:
    BatteryController(IslandModel& model, Clock& clock, QObject* parent = nullptr);

    IslandModel& model() const { return m_model; }

    // Reads the headphones' levels once and, when a headphone battery is
    // found, shows the battery card for 4 seconds. Answers later, on the
    // main thread, whether one was found.
    void showNow(std::function<void(bool found)> done);

private:
    IslandModel& m_model;
    Clock& m_clock;
    TimerHandle m_hide;
};
