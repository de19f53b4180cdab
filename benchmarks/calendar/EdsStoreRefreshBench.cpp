#include "base/Formatters.h"
#include "calendar/CalendarController.h"
#include "platform/desktop/EdsCalendarStore.h"
#include "platform/desktop/Libecal.h"
#include "support/EdsServices.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "support/WorkerClock.h"

#include <QElapsedTimer>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <ctime>
#include <thread>

namespace {

// CPU time of the calling thread: the main thread's share of a refresh,
// whatever the calendar service and the store's thread spend beside it.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The month of monthRefreshOfTenThousand as an iCalendar text: 10,000 events
// spread over March 2026 out of order, each with 1 KiB of notes, a third of
// them ending in a meeting link.
QByteArray tenThousandInAMonth() {
    const QDateTime first(QDate(2026, 3, 1), QTime(0, 0), QTimeZone::utc());
    const QByteArray prose = QByteArray("Agenda, numbers 12.5 and 2026-03-02, notes. ").repeated(22);
    QByteArray text = "BEGIN:VCALENDAR\nPRODID:-//Brimvale//Bench//EN\nVERSION:2.0\n";
    for (int i = 0; i < 10'000; ++i) {
        const QDateTime start = first.addSecs(qint64(i * 7919 % 10'000) * 267);
        const QByteArray at = start.toString("yyyyMMdd'T'HHmmss'Z'").toLatin1();
        const QByteArray to = start.addSecs(1800).toString("yyyyMMdd'T'HHmmss'Z'").toLatin1();
        text += "BEGIN:VEVENT\nUID:event-" + QByteArray::number(i) + "\nDTSTAMP:20260101T000000Z\nDTSTART:" + at +
                "\nDTEND:" + to + "\nSUMMARY:Meeting " + QByteArray::number(i) + "\nLOCATION:Room " +
                QByteArray::number(i % 12) + "\nDESCRIPTION:" + prose;
        if (i % 3 == 0) text += "Join: https://zoom.us/j/8123456" + QByteArray::number(i) + "?pwd=x";
        text += "\nEND:VEVENT\n";
    }
    return text + "END:VCALENDAR\n";
}

// Another program renames event-1 to `title`, from a thread and GLib context
// of its own: its client's traffic is not the main thread's to count. Answers
// why it could not, or nothing.
QString renameElsewhere(const QByteArray& title) {
    QString failure;
    std::thread other([&failure, &title] {
        GMainContext* context = g_main_context_new();
        g_main_context_push_thread_default(context);
        GError* error = nullptr;
        ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &error);
        ESource* source = registry ? e_source_registry_ref_source(registry, "work") : nullptr;
        EClient* client =
            source ? e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, guint32(-1), nullptr, &error)
                   : nullptr;
        if (client) {
            const QByteArray changed =
                "BEGIN:VEVENT\nUID:event-1\nDTSTAMP:20260101T000000Z\nDTSTART:20260301T001227Z\n"
                "DTEND:20260301T004227Z\nSUMMARY:" +
                title + "\nEND:VEVENT\n";
            ICalComponent* component = i_cal_component_new_from_string(changed.constData());
            if (!e_cal_client_modify_object_sync(E_CAL_CLIENT(client), component, E_CAL_OBJ_MOD_ALL,
                                                 E_CAL_OPERATION_FLAG_NONE, nullptr, &error))
                failure = "the change was refused";
            g_object_unref(component);
            g_object_unref(client);
        } else {
            failure = "the test's own calendar client did not open";
        }
        g_clear_error(&error);
        if (source) g_object_unref(source);
        if (registry) g_object_unref(registry);
        while (g_main_context_iteration(context, FALSE)) {}
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    });
    other.join();
    return failure;
}

// One refresh of a started controller on the month through this desktop's
// store, over Evolution Data Server's own services on a private bus: an event
// changed by another program, that calendar read again for the kept spans,
// the answers merged, the controller's read of the month. Timed is the main
// thread's CPU alone; the service's work, and libecal's with the mapping on
// the store's own thread, run beside it.
void edsMonthRefreshOfTenThousand(benchmark::State& state) {
    if (!EdsServices::installed()) {
        state.SkipWithError("Evolution Data Server is not installed");
        return;
    }
    Formatters::setLocale("en_US");
    Formatters::setTimeZone("Europe/Berlin");
    TestHost env;
    env.clock().setWallClock(QDateTime(QDate(2026, 3, 2), QTime(10, 0), QTimeZone("Europe/Berlin")));
    EdsServices services(env.home(), tenThousandInAMonth());
    if (!services.error().isEmpty()) {
        state.SkipWithError(qPrintable(services.error()));
        return;
    }
    EdsCalendarStore store(env.clock(), [](const QString&) {});
    int notices = 0;
    QObject::connect(&store, &CalendarStore::changed, [&notices] { ++notices; });
    store.start();
    if (!pumpEds(env, [&] { return store.authorizationStatus() != CalendarAuthorization::notDetermined; }) ||
        store.authorizationStatus() != CalendarAuthorization::fullAccess) {
        state.SkipWithError("the calendar service did not answer");
        return;
    }
    // The controller shapes a large read on a thread of its own, as the
    // program's clock does; only its main-thread share is timed.
    WorkerClock controllerClock(env.clock());
    TestModel model{env};
    CalendarController controller{model, env.host().application(), controllerClock, env.defaults(),
                                  store, env.host().sounds()};
    controller.start();
    controller.setScope(CalendarScope::month);
    const auto shown = [&model] {
        qsizetype count = 0;
        for (const auto& day : model.calendarDays()) count += day.events.size();
        return count;
    };
    const auto answered = [&] {
        controllerClock.waitForBackground();  // blocks: no CPU of the main thread's
        env.clock().runPending();
        return true;
    };
    if (!pumpEds(env, [&] { return store.isSettled() && answered() && shown() == 10'000; })) {
        state.SkipWithError("the month never held the 10,000 events");
        return;
    }

    // The pump wakes every 200 ms rather than 20 while a round is timed:
    // each wake is a few system calls, which on a virtual machine cost the
    // main thread several milliseconds a second at 20 ms. What is left of it
    // while nothing happens is the "pumpMsPerS" counter.
    constexpr int kWakeMs = 200;
    QElapsedTimer idle;
    idle.start();
    const double idleStart = threadSeconds();
    pumpEds(
        env, [&] { return idle.elapsed() >= 2000; }, kWakeMs);
    state.counters["pumpMsPerS"] = (threadSeconds() - idleStart) * 1000 / (double(idle.elapsed()) / 1000.0);

    int round = 0;
    for (auto _ : state) {
        // Another program renames one event (outside the timing: the call waits on the service).
        if (const QString failure = renameElsewhere("Renamed " + QByteArray::number(++round)); !failure.isEmpty()) {
            state.SkipWithError(qPrintable(failure));
            break;
        }
        const int before = notices;
        const double start = threadSeconds();
        const auto renamed = [&] {
            for (const auto& day : model.calendarDays())
                for (const auto& event : day.events)
                    if (event.title == "Renamed " + QString::number(round)) return true;
            return false;
        };
        if (!pumpEds(
                env, [&] { return notices > before && store.isSettled() && answered(); }, kWakeMs)) {
            state.SkipWithError("the change never came back");
            break;
        }
        state.SetIterationTime(threadSeconds() - start);
        if (!renamed()) {
            state.SkipWithError("the renamed event is not in the month");
            break;
        }
    }
    if (shown() != 10'000) state.SkipWithError("the month does not hold the 10,000 events");
}
BENCHMARK(edsMonthRefreshOfTenThousand)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
