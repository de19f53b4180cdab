#pragma once

#include "model/IslandContent.h"
#include "widgets/timer/ScrollStepper.h"

#include <QPainter>
#include <QRectF>
#include <QString>

#include <map>

class CardRegistry;
class HitRegions;
class TimerControl;
class UserDefaults;

// The island's timer card. Without a countdown it is the setter: the "Timer"
// and "Alarm" tabs, a row of digit wheels (arrows, or scroll over the digits)
// with "Start" or "Set", and for the timer a strip of preset circles, seven a
// row, scrolled in a 40-point area. With one it shows the time left, a
// progress bar and pause and close buttons; done, "Time's up" or "Alarm" in
// the accent colour and only the close button. The tab, the length dialled
// and the alarm time live in the settings ("timerMode", "timerCustom",
// "alarmHour", "alarmMinute"), so they outlast the card and the program.
// Without a controller in the content (a preview) every button does nothing.
// Main thread only.
class TimerView {
public:
    explicit TimerView(UserDefaults& defaults) : m_defaults(defaults) {}

    // Registers the card's painter and its half-second timeline, and redraws
    // the islands when one of its settings changes.
    static void addTo(CardRegistry& cards, UserDefaults& defaults);

    // Fills `slot` with the card at frame time t; records its regions when
    // `hits` is given: "timer.tab.timer", "timer.tab.alarm", the wheels
    // ("timer.hours", "timer.minutes", "timer.seconds", "alarm.hour",
    // "alarm.minute", which take scrolls, each with ".up" and ".down"
    // arrows), "timer.start", "timer.preset.<minutes>", "timer.presets" (the
    // strip's scroll area), "alarm.ampm", "alarm.set", "timer.pause" and
    // "timer.close".
    void paint(QPainter& painter, const IslandContent::Timer& content, const QRectF& slot, double t, HitRegions* hits);
    // The running card redraws twice a second until it is done; the setter,
    // a paused countdown and a finished one stand still.
    static double redrawInterval(const IslandContent::Timer& content, double t);

    // The hour a 12- or 24-hour clock shows for a stored hour 0…23, and
    // whether it is after noon.
    static int shownHour(int hour, bool twentyFour);
    // The dialled length after a step of a timer wheel: hours stop at 0 and
    // 23, minutes wrap, seconds move by 5 and wrap.
    enum class Wheel { hours, minutes, seconds };
    static qint64 stepped(qint64 custom, Wheel wheel, int step);

    static constexpr double kPadding = 18;
    static constexpr double kPresetArea = 40;

private:
    void setter(QPainter& painter, TimerControl* control, const QRectF& area, HitRegions* hits);
    double tabs(QPainter& painter, const QString& mode, QPointF at, HitRegions* hits);
    void timerSetter(QPainter& painter, TimerControl* control, const QRectF& row, HitRegions* hits);
    void alarmSetter(QPainter& painter, TimerControl* control, const QRectF& row, HitRegions* hits);
    double wheel(QPainter& painter, double x, const QRectF& row, const QString& text, const QString& unit,
                 const QString& name, std::function<void(int)> step, HitRegions* hits);
    double actionButton(QPainter& painter, double right, const QRectF& row, const QString& title, bool enabled,
                        const QString& name, std::function<void()> action, HitRegions* hits);
    void presetStrip(QPainter& painter, TimerControl* control, const QRectF& area, HitRegions* hits);
    void running(QPainter& painter, const IslandTimer& timer, TimerControl* control, const QRectF& area, double t,
                 HitRegions* hits);

    UserDefaults& m_defaults;
    // Each wheel's gathered scroll travel lives as long as the card.
    std::map<QString, ScrollStepper> m_steppers;
    double m_presetScroll = 0;
};
