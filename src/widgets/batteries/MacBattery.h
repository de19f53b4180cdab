#pragma once

#include "model/widgets/PowerReading.h"
#include "platform/Clock.h"

#include <QObject>

#include <optional>

class PowerSources;

// The Mac's own battery as the band shows it, read once at creation and then
// only at the power sources' change notices and, while ticking (the band is
// on screen), once a minute. The band redraws many times a second while
// lyrics play; it reads this copy, never the power sources. Main thread only.
class MacBattery : public QObject {
    Q_OBJECT
public:
    MacBattery(PowerSources& sources, Clock& clock, QObject* parent = nullptr);
    ~MacBattery() override { m_tick.cancel(); }

    // The last reading; none on a machine without an internal battery.
    const std::optional<PowerReading>& reading() const { return m_reading; }

    // Starts or stops the minute's tick.
    void setTicking(bool ticking);
    bool isTicking() const { return m_tick.isValid() && !m_tick.isCancelled(); }

    static constexpr double kTick = 60;

signals:
    // The reading is different from the one before.
    void changed();

private:
    void refresh();

    PowerSources& m_sources;
    Clock& m_clock;
    std::optional<PowerReading> m_reading;
    TimerHandle m_tick;
};
