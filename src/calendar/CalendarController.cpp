/*
 * Reads events through m_source and turns them into three pieces of model state: the grid's days,
 * the selected day and the agenda, which in turn drives the pop-up card. Each read passes through
 * shapeThen, which takes a new number in m_generations for its kind, so a late background result
 * is dropped once a newer request or supersede() has raised that number. The timer, the store
 * watcher and the hover observation end in refresh(), while setScope, openMonth and step move
 * m_anchor, clear the selection and re-read the grid alone.
 */
#include "calendar/CalendarController.h"

#include "base/LogText.h"
#include "base/ScanLog.h"
#include "base/SettingsKeys.h"
#include "calendar/CalendarScopes.h"
#include "model/IslandModel.h"
#include "model/calendar/CalendarDays.h"
#include "platform/Application.h"
#include "platform/UserDefaults.h"
#include "platform/sound/Sounds.h"
#include "platform/stores/CalendarStore.h"

#include <QPointer>

#include <cmath>

namespace {
constexpr double kRefreshSeconds = 60;
constexpr double kPopUpSeconds = 15;

// `t` moved by whole calendar days or months in the shown zone, keeping its
// time of day; invalid when that cannot be computed.
QDateTime addingDays(const QDateTime& t, qint64 days) {
    return t.isValid() ? t.toTimeZone(CalendarDays::zone()).addDays(days) : QDateTime();
}
// Months are clamped to their last day: 31 January plus one month is 28 or 29 February. The month
// grid does not suffer from the lost days, since its range is built from the anchor's month and
// year only.
QDateTime addingMonths(const QDateTime& t, int months) {
    return t.isValid() ? t.toTimeZone(CalendarDays::zone()).addMonths(months) : QDateTime();
}
}  // namespace

CalendarController::CalendarController(IslandModel& model, Application& application, Clock& clock,
                                       UserDefaults& defaults, CalendarStore& store, Sounds& sounds, QObject* parent)
    : QObject(parent),
      m_model(model),
      m_application(application),
      m_clock(clock),
      m_defaults(defaults),
      m_sounds(sounds),
      m_source(store, clock),
      m_anchor(clock.now()) {
    if (Settings::showCalendar.read(defaults, false)) start();
}

CalendarController::~CalendarController() {
    // endTasks() leaves m_hide running, because stop() lets a showing card time out, so the
    // destructor cancels it separately.
    endTasks();
    m_hide.cancel();
}

void CalendarController::enable(std::function<void(bool granted)> done) {
    m_application.activate();
    // The answer may come after the controller is gone. Then nothing is stored or started, but
    // `done` is still called.
    m_source.requestAccess([self = QPointer(this), done = std::move(done)](bool granted) {
        ScanLog::write(QStringLiteral("calendar: access ") + (granted ? "granted" : "refused"));
        if (granted && self) {
            Settings::showCalendar.write(self->m_defaults, true);
            self->start();
        }
        if (done) done(granted);
    });
}

void CalendarController::start() {
    // Ending the earlier tasks first keeps a second start from doubling the connections. It must
    // come before m_started is set, as endTasks() clears that flag.
    endTasks();
    m_started = true;
    m_source.store().refreshSourcesIfNecessary();
    refresh();
    QPointer self(this);
    m_timer = m_clock.every(kRefreshSeconds, [self] {
        if (!self) return;
        self->m_source.store().refreshSourcesIfNecessary();
        self->refresh();
    });
    m_watcher = connect(&m_source.store(), &CalendarStore::changed, this, [this] { refresh(); });
    auto onHover = [this] {
        if (!m_model.isHovered() || m_model.section() != IslandSection::calendar) return;
        m_source.store().refreshSourcesIfNecessary();
        refresh();
    };
    // Every write counts, an unchanged one too: hovering again re-reads.
    m_opened = connect(&m_model, &IslandModel::changed, this, [onHover](IslandModel::Field field) {
        if (field == IslandModel::Field::isHovered || field == IslandModel::Field::section) onHover();
    });
    // An island already hovered on the calendar tab sends no change for it, so the state is
    // checked once by hand.
    onHover();
}

void CalendarController::stop() {
    endTasks();
    // Without this, an agenda still being shaped in the background would be written after the
    // model was emptied.
    supersede(agenda);
    m_model.setAgenda({});
}

// May run before any start: disconnecting a default-made connection merely returns false.
void CalendarController::endTasks() {
    m_started = false;
    m_timer.cancel();
    m_timer = {};
    disconnect(m_watcher);
    disconnect(m_opened);
}

// The generation rises on the inline path too, so a small read also overrules an older, larger one
// of its kind still in the background. With kInlineEvents at 1000, a read of 1000 events is shaped
// here and one of 1001 goes to the queue.
template <class Value, class Shape, class Write>
void CalendarController::shapeThen(Kind kind, qsizetype read, Value shown, Shape shape, Write write) {
    const quint64 generation = ++m_generations[kind];
    if (read <= kInlineEvents) {
        Value value = shape();
        const bool same = value == shown;
        write(std::move(value), same, shown);
        return;
    }
    // The comparison runs beside the shaping: equal lists of many events
    // are as costly to compare as to build.
    m_clock.inBackground([self = QPointer(this), &clock = m_clock, kind, generation, shown = std::move(shown),
                          shape = std::move(shape), write = std::move(write)]() mutable {
        // This runs off the main thread, where the controller could be destroyed at any moment, so
        // `self` is only carried along and not looked at until the step on the main thread. The
        // clock is captured apart from it and must outlive the queued work.
        Value value = shape();
        const bool same = value == shown;
        clock.onMain([self = std::move(self), &clock, kind, generation, shown = std::move(shown),
                      value = std::move(value), same, write = std::move(write)]() mutable {
            // If request 4 was being shaped when request 5 of the same kind came, 4 no longer
            // matches and its result is released unwritten.
            if (self && self->m_generations[kind] == generation) write(std::move(value), same, shown);
            // What was shown is most often let go here for good: thousands of
            // events are freed on the background queue, not on the main thread.
            clock.inBackground([shown = std::move(shown), value = std::move(value)] {});
        });
    });
}

void CalendarController::refreshGrid() {
    const DateSpan span = CalendarScopes::range(CalendarScopes::stored(m_defaults), m_anchor);
    auto read = m_source.readDays(span.start, span.end);
    // The copy passed as `shown` shares its data with the model's list, which lets isSharedWith
    // tell cheaply whether the model still holds that very list. If it does not, `same` says
    // nothing about the model and the days are compared again.
    shapeThen(grid, read.events, m_model.calendarDays(), std::move(read.shape),
              [this](QList<AgendaDay> days, bool same, const QList<AgendaDay>& shown) {
                  // Compared already, unless the model changed meanwhile.
                  const bool changed =
                      m_model.calendarDays().isSharedWith(shown) ? !same : days != m_model.calendarDays();
                  if (changed) m_model.setCalendarDays(std::move(days));
              });
}

void CalendarController::refreshSelected() {
    const auto& selected = m_model.selectedDay();
    if (!selected) return;
    QDateTime next = addingDays(selected->date, 1);
    // The fallback makes an empty span, which yields no days and so leaves the selection as it is.
    if (!next.isValid()) next = selected->date;
    auto read = m_source.readDays(selected->date, next);
    // The local `selected` hides the enumerator of the same name, hence the qualified kind.
    shapeThen(
        CalendarController::selected, read.events, *selected,
        [shape = std::move(read.shape)]() -> AgendaDay {
            const auto days = shape();
            return days.isEmpty() ? AgendaDay{} : days.first();
        },
        [this](AgendaDay day, bool same, const AgendaDay&) {
            // An empty read changes nothing. Every change of the selection
            // supersedes this read, so `same` still holds for the model.
            if (day.date.isValid() && !same && m_model.selectedDay()) m_model.setSelectedDay(std::move(day));
        });
}

void CalendarController::refreshAgenda() {
    auto read = m_source.readUpcoming();
    shapeThen(agenda, read.events, m_model.agenda(), std::move(read.shape),
              [this](QList<AgendaEvent> events, bool same, const QList<AgendaEvent>& shown) {
                  const bool changed = m_model.agenda().isSharedWith(shown) ? !same : events != m_model.agenda();
                  if (changed) writeAgenda(std::move(events));
                  // Runs for an unchanged agenda too, because the passing of time alone can make
                  // an event due.
                  popUpIfDue();
              });
}

void CalendarController::refresh() {
    refreshGrid();
    refreshSelected();
    refreshAgenda();
}

void CalendarController::writeAgenda(QList<AgendaEvent> agenda) {
    m_model.setAgenda(agenda);
    if (!agenda.isEmpty())
        ScanLog::write(
            QStringLiteral("calendar: %1 upcoming, next %2 %3")
                .arg(agenda.size())
                .arg(LogText::oneLine(agenda.first().title), agenda.first().countdown(m_clock.now(), m_clock)));
}

// Judges only the first agenda event, the earliest by start, and leaves at the first condition
// that rules a card out.
void CalendarController::popUpIfDue() {
    if (m_model.agenda().isEmpty()) return;
    const AgendaEvent event = m_model.agenda().first();
    if (event.isAllDay) return;
    if (m_model.joinedEvent() == event.id) return;
    // Rounding to whole minutes leaves no gap between the two windows below: a start 29 s ahead
    // gives 0 and falls under "@0", one 30 s ahead gives 1 and falls under "@10". At 10 min 29 s
    // the result is 10 and the card is due, at 10 min 30 s it is 11 and too early.
    const double minutes = std::round(double(m_clock.now().msecsTo(event.start)) / 60000.0);
    QString key;
    if (minutes >= -2 && minutes <= 0)
        key = event.id + QStringLiteral("@0");
    else if (minutes >= 1 && minutes <= 10)
        key = event.id + QStringLiteral("@10");
    else
        return;
    // The event stays inside a window over several refreshes, so without the key each of them
    // would show the card and play the sound again.
    if (m_popped.contains(key)) return;
    m_popped.insert(key);
    ScanLog::write(QStringLiteral("calendar: pop-up ") + (key.endsWith(QStringLiteral("@0"))
                                                              ? QStringLiteral("starting")
                                                              : QStringLiteral("in %1m").arg(int(minutes))));
    m_model.setEventPopup(event.id);
    m_sounds.play(QStringLiteral("Ping"));
    // One event can have both cards in quick succession, say 31 s and 29 s before its start. They
    // share an id, so the check in the timer cannot tell them apart, and the first timer would cut
    // the second card short.
    m_hide.cancel();
    QPointer self(this);
    m_hide = m_clock.after(kPopUpSeconds, [self, id = event.id] {
        // A newer card has its own timer; only this card is cleared.
        if (self && self->m_model.eventPopup() == id) self->m_model.setEventPopup(std::nullopt);
    });
}

void CalendarController::setScope(CalendarScope scope) {
    CalendarScopes::store(m_defaults, scope);
    m_anchor = m_clock.now();
    // A selection still being shaped would otherwise be written after the clearing below, as the
    // writer in select() does not look at the model.
    supersede(selected);
    m_model.setSelectedDay(std::nullopt);
    refreshGrid();
}

void CalendarController::select(const QDateTime& date) {
    const QDateTime day = CalendarDays::startOfDay(date, CalendarDays::zone());
    QDateTime next = addingDays(day, 1);
    if (!next.isValid()) next = day;
    auto read = m_source.readDays(day, next);
    // The writer ignores the comparison and always writes, so an empty day serves as `shown`.
    shapeThen(
        selected, read.events, AgendaDay{},
        [day, shape = std::move(read.shape)] {
            const auto days = shape();
            // Unlike in refreshSelected(), a read without days still selects the day, with no
            // events.
            return days.isEmpty() ? AgendaDay{day, {}} : days.first();
        },
        [this](AgendaDay chosen, bool, const AgendaDay&) { m_model.setSelectedDay(std::move(chosen)); });
}

void CalendarController::openMonth(const QDateTime& date) {
    // The anchor and the stored scope must both be in place before refreshGrid(), which derives
    // its span from them.
    m_anchor = date;
    CalendarScopes::store(m_defaults, CalendarScope::month);
    supersede(selected);
    m_model.setSelectedDay(std::nullopt);
    refreshGrid();
}

// A negative `n` goes back: -2 in the week scope moves the anchor by -14 days.
void CalendarController::step(int n) {
    QDateTime moved;
    switch (CalendarScopes::stored(m_defaults)) {
    case CalendarScope::week: moved = addingDays(m_anchor, 7 * n); break;
    case CalendarScope::month: moved = addingMonths(m_anchor, n); break;
    case CalendarScope::year: moved = addingMonths(m_anchor, 12 * n); break;
    }
    // A move that cannot be computed leaves the anchor, the selection and the grid untouched.
    if (!moved.isValid()) return;
    m_anchor = moved;
    supersede(selected);
    m_model.setSelectedDay(std::nullopt);
    refreshGrid();
}
