#pragma once

#include "calendar/CalendarSource.h"
#include "model/calendar/CalendarControl.h"
#include "platform/Clock.h"

#include <QMetaObject>
#include <QObject>
#include <QSet>

#include <array>
#include <functional>

class Application;
class CalendarStore;
class IslandModel;
class Sounds;
class UserDefaults;

// Keeps the island's calendar current and decides when a meeting pops up.
// While started it refreshes at start, every 60 s, on every change of the
// store and whenever the island is hovered on the calendar tab; stopped, it
// holds no timer and no observation. It holds the live model strongly; the
// model links back weakly. Main thread only.
//
// A read of a few events is shaped (ids, links, sort, days) and written at
// once. A larger one, past kInlineEvents, is shaped on the clock's background
// queue and compared there with what the model shows; the main thread then
// only writes the finished result, and only when it is still the newest
// request of its kind (the grid, the selected day, the agenda) and the model
// still shows what it was compared with.
class CalendarController : public QObject, public CalendarControl {
    Q_OBJECT
public:
    // Starts at once when "showCalendar" is on (without access the reads are
    // simply empty).
    // Events a read may hold and still be shaped on the main thread.
    static constexpr qsizetype kInlineEvents = 1000;

    CalendarController(IslandModel& model, Application& application, Clock& clock, UserDefaults& defaults,
                       CalendarStore& store, Sounds& sounds, QObject* parent = nullptr);
    ~CalendarController() override;

    IslandModel& model() const { return m_model; }
    const CalendarSource& source() const { return m_source; }
    bool isStarted() const { return m_started; }
    const QDateTime& anchor() const { return m_anchor; }

    // Brings the application to the front, asks for calendar access and logs
    // the answer; on a grant stores "showCalendar" = true and starts. Answers
    // later, on the main thread, whether access was granted (a failed request
    // is logged by the source and answers false).
    void enable(std::function<void(bool granted)> done);
    // (Re)starts the refreshing: one refresh now, the 60 s loop, the store
    // watcher and the hover observation.
    void start();
    // Ends the refreshing and empties the agenda; a card showing still goes
    // by its own timer.
    void stop();
    // Re-reads the grid's days for the scope and anchor; writes only a change.
    void refreshGrid();

    void setScope(CalendarScope scope) override;
    void select(const QDateTime& date) override;
    void openMonth(const QDateTime& date) override;
    void step(int n) override;

private:
    // What a request shapes and writes; each kind has its own generation.
    enum Kind { grid, selected, agenda, kinds };

    void refresh();
    void refreshSelected();
    void refreshAgenda();
    // Drops what any earlier request of `kind` would still write.
    void supersede(Kind kind) { ++m_generations[kind]; }
    // Shapes `read` with `shape` (a pure function of the read) and hands the
    // result to `write` with whether it equals `shown`, the model's value when
    // asked: here for a small read, else off the main thread, written only if
    // no newer request of `kind` came meanwhile.
    template <class Value, class Shape, class Write>
    void shapeThen(Kind kind, qsizetype read, Value shown, Shape shape, Write write);
    void writeAgenda(QList<AgendaEvent> agenda);
    void popUpIfDue();
    void endTasks();

    IslandModel& m_model;
    Application& m_application;
    Clock& m_clock;
    UserDefaults& m_defaults;
    Sounds& m_sounds;
    CalendarSource m_source;
    bool m_started = false;
    TimerHandle m_timer;
    TimerHandle m_hide;
    QMetaObject::Connection m_watcher;
    QMetaObject::Connection m_opened;
    QDateTime m_anchor;
    std::array<quint64, kinds> m_generations{};
    // The pop-up keys used so far ("<id>@10", "<id>@0"); never emptied, so
    // each pops up once for the life of the controller.
    QSet<QString> m_popped;
};
