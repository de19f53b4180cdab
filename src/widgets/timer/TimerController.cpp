/*
 * Runs one countdown by publishing it to the model and polling it there. start() and alarm() both
 * work out an end time and hand it to run(), which clears what the previous timer left behind
 * before it publishes the new one and starts watch(). Each watchTick() rereads the model, so a
 * pause or removal made there is seen; once the time is up it stops the watch and calls ring().
 * ring() plays the sound and schedules the final clearing.
 */
#include "widgets/timer/TimerController.h"

#include "model/calendar/CalendarDays.h"

#include "base/Formatters.h"
#include "base/ScanLog.h"
#include "base/SettingsKeys.h"
#include "model/IslandModel.h"
#include "platform/sound/Sounds.h"
#include "widgets/timer/TimerSettings.h"

#include <QPointer>

#include <charconv>
#include <cmath>

namespace {

constexpr double kWatchInterval = 1;
constexpr double kBellInterval = 2;
constexpr double kClearAfter = 20;
constexpr int kAlarmSearchDays = 8;

// The instant the clock in `zone` first reads `local`, or, where the clock
// skips it, the instant the clock jumps over it.
std::optional<QDateTime> firstInstantReading(const QDateTime& local, const QTimeZone& zone) {
    // The wall reading counted as UTC seconds; an offset o turns it into the
    // instant reading - o, which is right when the zone has offset o there.
    const qint64 reading = QDateTime(local.date(), local.time(), QTimeZone::utc()).toSecsSinceEpoch();
    const auto offsetAt = [&zone](qint64 secs) {
        return qint64(zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(secs, QTimeZone::utc())));
    };
    // A change of offset lies at most a day from the reading: the offsets a
    // day either side are the ones before and after it.
    const qint64 before = offsetAt(reading - 86400);
    const qint64 after = offsetAt(reading + 86400);
    std::optional<qint64> first;
    for (const qint64 offset : {before, after}) {
        const qint64 instant = reading - offset;
        // An offset counts only if the zone really has it at the resulting instant. When clocks go
        // back from +2 h to +1 h, a repeated 02:30 passes with both, as 00:30 and 01:30 UTC, and
        // the earlier one wins.
        if (offsetAt(instant) == offset && (!first || instant < *first)) first = instant;
    }
    if (first) return QDateTime::fromSecsSinceEpoch(*first, QTimeZone::utc());
    // Skipped: the clock jumps forward between (reading - after) and (reading - before).
    const auto jump = zone.nextTransition(QDateTime::fromSecsSinceEpoch(reading - after - 1, QTimeZone::utc()));
    // Without a known jump there is no instant for this day, and nextAlarm() goes on to the next.
    if (!jump.atUtc.isValid()) return std::nullopt;
    return jump.atUtc.toUTC();
}

}  // namespace

TimerController::TimerController(IslandModel& model, Services services, QObject* parent)
    : QObject(parent),
      m_model(model),
      m_clock(services.clock),
      m_defaults(services.defaults),
      m_sounds(services.sounds) {}

// The bell's callback holds the sounds and not this object, so it would not notice that the
// controller is gone; it has to be stopped here.
TimerController::~TimerController() {
    m_bell.cancel();
    m_tick.cancel();
    m_clear.cancel();
}

QString TimerController::minutesText(double minutes) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, minutes);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // Exponent forms, infinity and NaN are left as they are, since ".0" would spoil them.
    if (std::isfinite(minutes) && !text.contains('.') && !text.contains('e')) text += QStringLiteral(".0");
    return text;
}

std::optional<QDateTime> TimerController::nextAlarm(const QDateTime& now, int hour, int minute, const QTimeZone& zone) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || !zone.isValid()) return std::nullopt;
    const QDate today = now.toTimeZone(zone).date();
    for (int day = 0; day < kAlarmSearchDays; ++day) {
        // UTC serves as a plain container for the wall reading here, so no daylight-saving rule
        // shifts it before firstInstantReading() applies the zone.
        const QDateTime reading(today.addDays(day), QTime(hour, minute), QTimeZone::utc());
        const auto instant = firstInstantReading(reading, zone);
        // Strictly later: an alarm set for 07:30 at exactly 07:30:00 goes to the next day.
        if (instant && *instant > now) return instant;
    }
    return std::nullopt;
}

void TimerController::start(double minutes) {
    const QDateTime now = m_clock.now();
    IslandTimer timer;
    timer.ends = now.addMSecs(qint64(std::llround(minutes * 60 * 1000)));
    timer.total = minutes * 60;
    run(timer);
    ScanLog::write("timer: started " + minutesText(minutes) + " min");
}

void TimerController::alarm(int hour, int minute) {
    const QDateTime now = m_clock.now();
    IslandTimer timer;
    // If no instant is found, for instance because the hour is out of range, the alarm falls back
    // to one minute from now.
    timer.ends = nextAlarm(now, hour, minute, CalendarDays::zone()).value_or(now.addSecs(60));
    timer.total = now.msecsTo(timer.ends) / 1000.0;
    timer.isAlarm = true;
    run(timer);
    ScanLog::write("timer: alarm set");
}

// While paused, the seconds left are kept in `paused` and `ends` goes stale. Resuming rebuilds
// `ends`: paused with 90 s left and resumed ten minutes later, the timer ends 90 s after the
// resume.
void TimerController::togglePause() {
    auto timer = m_model.timer();
    if (!timer) return;
    const QDateTime now = m_clock.now();
    if (!timer->paused) {
        // The end may have passed since the last watch tick, so the rest is held at zero.
        timer->paused = std::max(0.0, now.msecsTo(timer->ends) / 1000.0);
    } else {
        timer->ends = now.addMSecs(qint64(std::llround(*timer->paused * 1000)));
        timer->paused.reset();
    }
    m_model.setTimer(timer);
}

void TimerController::cancel() {
    m_bell.cancel();
    m_tick.cancel();
    m_clear.cancel();
    m_bell = {};
    m_tick = {};
    m_clear = {};
    m_model.setTimerRang(false);
    m_model.setTimer(std::nullopt);
}

void TimerController::run(const IslandTimer& timer) {
    // A finished timer may still have its clearing pending; left running, it would remove the new
    // countdown within 20 s.
    m_clear.cancel();
    m_bell.cancel();
    m_model.setTimerRang(false);
    m_model.setTimer(timer);
    m_model.setSection(IslandSection::timer);
    watch();
}

void TimerController::watch() {
    m_tick.cancel();
    const QPointer<TimerController> self(this);
    m_tick = m_clock.every(kWatchInterval, [self] {
        if (self) self->watchTick();
    });
}

void TimerController::watchTick() {
    const auto timer = m_model.timer();
    if (!timer) {
        m_tick.cancel();
        return;
    }
    if (timer->isDone(m_clock.now())) {
        // Stopped before ringing, so that the next tick does not find the same finished timer and
        // ring again.
        m_tick.cancel();
        ring();
    }
}

void TimerController::ring() {
    ScanLog::write("timer: finished");
    const QString name = TimerSettings::sound(m_defaults);
    m_bell.cancel();
    // Only a sound of the list plays: the setting is a name, never a path.
    if (!name.isEmpty() && TimerSettings::sounds(m_sounds).contains(name)) {
        Sounds* sounds = &m_sounds;
        sounds->play(name);
        m_bell = TimerSettings::repeats(m_defaults)
                     ? m_clock.every(kBellInterval, [sounds, name] { sounds->play(name); })
                     : TimerHandle();
    }
    m_model.setTimerRang(true);
    m_clear.cancel();
    const QPointer<TimerController> self(this);
    m_clear = m_clock.after(kClearAfter, [self] {
        if (!self) return;
        self->m_bell.cancel();
        self->m_model.setTimerRang(false);
        self->m_model.setTimer(std::nullopt);
    });
}
