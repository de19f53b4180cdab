#pragma once

#include "model/widgets/IslandTimer.h"
#include "model/widgets/TimerControl.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimeZone>

#include <optional>

class IslandModel;
class Sounds;
class UserDefaults;

// The one timer or alarm of the island. It publishes the countdown into the
// live model (timer, timerRang, and the timer tab on every start), watches it
// once a second on the clock while one exists, rings when it has run out
// ("timerSound", again every 2 s while "timerRepeats" holds) and clears the
// finished countdown 20 s later. Nothing is kept between runs of the program.
// It holds the model strongly; the model links back weakly. Main thread only;
// no operation fails.
class TimerController : public QObject, public TimerControl {
    Q_OBJECT
public:
    struct Services {
        Clock& clock;
        UserDefaults& defaults;
        Sounds& sounds;
    };

    TimerController(IslandModel& model, Services services, QObject* parent = nullptr);
    ~TimerController() override;

    IslandModel& model() const { return m_model; }

    void start(double minutes) override;
    void alarm(int hour, int minute) override;
    void togglePause() override;
    void cancel() override;

    // The first instant after `now` at which the clock in `zone` reads
    // hour:minute:00. A time the clock skips (the night daylight-saving time
    // starts) gives the instant it jumps to; a time it reads twice counts
    // only at its first occurrence. None when no day in the next week has it.
    static std::optional<QDateTime> nextAlarm(const QDateTime& now, int hour, int minute, const QTimeZone& zone);
    // Minutes as the log writes them: the shortest text that reads back as
    // the same number, with ".0" added to a whole number (5.0, 1.5, 0.05).
    static QString minutesText(double minutes);

    // The task slots, for checking that a cancel leaves nothing running.
    const TimerHandle& tickTask() const { return m_tick; }
    const TimerHandle& bellTask() const { return m_bell; }
    const TimerHandle& clearTask() const { return m_clear; }

private:
    void run(const IslandTimer& timer);
    void watch();
    void watchTick();
    void ring();

    IslandModel& m_model;
    Clock& m_clock;
    UserDefaults& m_defaults;
    Sounds& m_sounds;
    TimerHandle m_tick;
    TimerHandle m_clear;
    TimerHandle m_bell;
};
