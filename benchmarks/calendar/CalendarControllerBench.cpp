#include "base/Formatters.h"
#include "calendar/CalendarController.h"
#include "calendar/views/AgendaView.h"
#include "calendar/views/EventAnnouncement.h"
#include "support/FixedTextMeasurer.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "support/WorkerClock.h"
#include "ui/HitRegions.h"

#include <QImage>
#include <QPainter>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

const QTimeZone kBerlin("Europe/Berlin");

// CPU time of the calling thread: the main thread's share, whatever runs beside it.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// A calendar of this year in Berlin time, read on a Monday morning.
struct Calendar {
    Calendar() {
        Formatters::setLocale("en_US");
        Formatters::setTimeZone("Europe/Berlin");
        env.clock().setWallClock(QDateTime(QDate(2026, 3, 2), QTime(10, 0), kBerlin));
    }

    AgendaEvent event(const QString& id, int minutes, std::optional<QUrl> join = std::nullopt) {
        const QDateTime start = env.clock().now().addSecs(qint64(minutes) * 60);
        return {id, "Title " + id, start, start.addSecs(1800), false, std::nullopt, std::move(join)};
    }

    // Paints into one reused image, as the island does on every redraw.
    template <class View>
    void paintFrames(benchmark::State& state, const View& view, QSize size) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        HitRegions hits;
        const typename View::Services services{env.clock(), env.defaults(), env.host().workspace()};
        for (auto _ : state) {
            image.fill(Qt::black);
            hits.clear();
            QPainter painter(&image);
            view.paint(painter, QRectF(QPointF(), QSizeF(size)), env.clock().now(), services, &hits);
            benchmark::DoNotOptimize(image.constBits());
        }
    }

    TestHost env;
    FixedTextMeasurer measurer;
};

// Refreshes of a started controller on `scope` over a store of `events`,
// one per round: a change of the store is what makes a started controller
// read it again. Answers how many events the grid's days hold at the end.
qsizetype refreshRounds(benchmark::State& state, Calendar& c, const QList<CalendarStoreEvent>& events,
                        CalendarScope scope) {
    auto& store = c.env.host().calendarStore();
    store.setStatus(CalendarAuthorization::fullAccess);
    store.setEvents(events);
    c.env.clock().runPending();
    TestModel model{c.env};
    CalendarController controller{model,
                                  c.env.host().application(),
                                  c.env.clock(),
                                  c.env.defaults(),
                                  c.env.host().calendarStore(),
                                  c.env.host().sounds()};
    controller.start();
    controller.setScope(scope);
    const int before = store.reads();
    for (auto _ : state) {
        emit store.changed();
        c.env.clock().runPending();  // a large read is shaped off the main thread: counted here too
    }
    // Proof that each round read the store rather than nothing.
    state.counters["reads"] = benchmark::Counter(double(store.reads() - before), benchmark::Counter::kAvgIterations);
    qsizetype shown = 0;
    for (const auto& day : model.calendarDays()) shown += day.events.size();
    return shown;
}

// One refresh of a started controller over a store of 500 events spread over
// the year, a third of them with a meeting link in their notes; the grid
// shows the whole year, the widest read a refresh makes.
void calendarRefresh(benchmark::State& state) {
    Calendar c;
    QList<CalendarStoreEvent> events;
    const QDateTime first(QDate(2026, 1, 1), QTime(9, 0), kBerlin);
    for (int i = 0; i < 500; ++i) {
        CalendarStoreEvent e;
        e.id = QStringLiteral("event-%1").arg(i);
        e.title = QStringLiteral("Meeting %1").arg(i);
        e.start = first.addSecs(qint64(i) * 63'072);  // spread over the year
        e.end = e.start.addSecs(1800);
        e.calendarId = QStringLiteral("Work");
        e.location = QStringLiteral("Room %1").arg(i % 12);
        if (i % 3 == 0) e.notes = QStringLiteral("Agenda first, then: https://zoom.us/j/8123456%1?pwd=x").arg(i);
        events.append(e);
    }
    refreshRounds(state, c, events, CalendarScope::year);
}
BENCHMARK(calendarRefresh)->Unit(benchmark::kMillisecond);

// One refresh of a started controller on the month over a store of 10,000
// events in that month (a third with a meeting link at the end of 1 KiB of
// notes): the store read, the links, the days sorted and filled.
QList<CalendarStoreEvent> tenThousandInAMonth() {
    QList<CalendarStoreEvent> events;
    const QDateTime first(QDate(2026, 3, 1), QTime(0, 0), kBerlin);
    const QString prose = QStringLiteral("Agenda, numbers 12.5 and 2026-03-02, notes. ").repeated(22);
    for (int i = 0; i < 10'000; ++i) {
        CalendarStoreEvent e;
        e.id = QStringLiteral("event-%1").arg(i);
        e.title = QStringLiteral("Meeting %1").arg(i);
        e.start = first.addSecs(qint64(i * 7919 % 10'000) * 267);  // spread over the month, out of order
        e.end = e.start.addSecs(1800);
        e.calendarId = QStringLiteral("Work");
        e.location = QStringLiteral("Room %1").arg(i % 12);
        e.notes = prose;
        if (i % 3 == 0) e.notes += QStringLiteral("Join: https://zoom.us/j/8123456%1?pwd=x").arg(i);
        events.append(e);
    }
    return events;
}

void monthRefreshOfTenThousand(benchmark::State& state) {
    Calendar c;
    if (refreshRounds(state, c, tenThousandInAMonth(), CalendarScope::month) != 10'000)
        state.SkipWithError("the month does not hold the 10,000 events");
}
BENCHMARK(monthRefreshOfTenThousand)->Unit(benchmark::kMillisecond);

// The main thread's share of that refresh, in its CPU time: the store's reads
// and the hand-off, then the finished result written, with the shaping on a
// thread of its own (not timed).
void monthRefreshMainThread(benchmark::State& state) {
    Calendar c;
    auto& store = c.env.host().calendarStore();
    store.setStatus(CalendarAuthorization::fullAccess);
    store.setEvents(tenThousandInAMonth());
    c.env.clock().runPending();
    WorkerClock clock(c.env.clock());
    TestModel model{c.env};
    CalendarController controller{model, c.env.host().application(), clock, c.env.defaults(),
                                  store, c.env.host().sounds()};
    controller.start();
    controller.setScope(CalendarScope::month);
    clock.waitForBackground();
    c.env.clock().runPending();
    int round = 0;
    for (auto _ : state) {
        // One event renamed, so each round's result is written; the store
        // tells the controller at once.
        const auto previous = store.allEvents();  // let go of after the timing, as a real store does elsewhere
        auto events = previous;
        events[1].title = QStringLiteral("Renamed %1").arg(++round);
        double spent = -threadSeconds();
        store.setEvents(std::move(events));
        spent += threadSeconds();
        clock.waitForBackground();
        spent -= threadSeconds();
        c.env.clock().runPending();
        spent += threadSeconds();
        state.SetIterationTime(spent);
    }
    qsizetype shown = 0;
    for (const auto& day : model.calendarDays()) shown += day.events.size();
    if (shown != 10'000) state.SkipWithError("the month does not hold the 10,000 events");
}
BENCHMARK(monthRefreshMainThread)->Unit(benchmark::kMillisecond)->UseManualTime();

// The meeting pop-up with its join button, ten minutes before the start.
void eventCardFrame(benchmark::State& state) {
    Calendar c;
    const EventAnnouncement card(c.event("a", 10, QUrl("https://meet.google.com/abc-defg-hij")),
                                 [](const AgendaEvent&) {});
    c.paintFrames(state, card, {560, 56});
}
BENCHMARK(eventCardFrame)->Unit(benchmark::kMicrosecond);

// The agenda of six events: four rows, "+2 more", join buttons and "Ignore".
void agendaFrame(benchmark::State& state) {
    Calendar c;
    const QUrl meet("https://meet.google.com/abc-defg-hij");
    const AgendaView agenda(
        {c.event("0", 10, meet), c.event("1", 60), c.event("2", 90, meet), c.event("3", 120), c.event("4", 180),
         c.event("5", 240)},
        [](const AgendaEvent&) {}, QString("0"));
    c.paintFrames(state, agenda, {600, 114});
}
BENCHMARK(agendaFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
