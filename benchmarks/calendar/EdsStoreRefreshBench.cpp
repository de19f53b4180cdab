#include "base/Formatters.h"
#include "calendar/CalendarController.h"
#include "platform/desktop/RealClock.h"
#include "platform/desktop/calendarstack/EdsCalendarStore.h"
#include "platform/desktop/calendarstack/Libecal.h"
#include "support/EdsServices.h"
#include "support/TestHost.h"
#include "support/TestModel.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimeZone>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <functional>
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

// The program's clock (real time, Qt's event loop, a pool for background
// work) on the benchmark's wall time, counting the background tasks and
// main-thread hops not yet run: a round is over when the controller's answers
// are all in. The main thread's CPU time at the end of its last hop is kept:
// the wake that tells the benchmark a background task finished last is the
// benchmark's, not the program's.
class CountingClock final : public Clock {
public:
    explicit CountingClock(const QDateTime& wall) { m_clock.setWallClock(wall); }

    QDateTime now() const override { return m_clock.now(); }
    double monotonic() const override { return m_clock.monotonic(); }
    TimerHandle after(double seconds, std::function<void()> task) override {
        return m_clock.after(seconds, std::move(task));
    }
    TimerHandle every(double seconds, std::function<void()> task) override {
        return m_clock.every(seconds, std::move(task));
    }
    void onMain(std::function<void()> task) override {
        ++m_inFlight;
        m_clock.onMain([this, task = std::move(task)] {
            task();
            m_lastHopCpu = threadSeconds();
            --m_inFlight;
        });
    }
    void inBackground(std::function<void()> task) override {
        ++m_inFlight;
        m_clock.inBackground([this, task = std::move(task)] {
            task();
            if (--m_inFlight == 0) m_clock.onMain([] {});
        });
    }
    bool idle() const { return m_inFlight.load() == 0; }
    // The main thread's CPU time (s) when its last hop ended.
    double lastHopCpu() const { return m_lastHopCpu; }

private:
    std::atomic<int> m_inFlight{0};
    double m_lastHopCpu = 0;  // main thread only
    // Last, so it goes first: its pool waits for the tasks still running,
    // which count down `m_inFlight` as they end.
    RealClock m_clock;
};

// Waits in Qt's event loop (which runs GLib's on this desktop) as the
// program does, woken only by what arrives, until `done` holds; false after
// `timeoutMs`, the failure path.
bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QEventLoop loop;
    QTimer failsafe;
    failsafe.setSingleShot(true);
    bool expired = false;
    QObject::connect(&failsafe, &QTimer::timeout, &loop, [&] { expired = true; });
    failsafe.start(timeoutMs);
    while (!done()) {
        if (expired) return false;
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// One refresh of a started controller on the month through this desktop's
// store, over Evolution Data Server's own services on a private bus: an event
// changed by another program, that calendar read again for the kept spans,
// the answers merged, the controller's read of the month. Both run on the
// program's clock, and the main thread waits in its event loop between
// events, as the program's does. Timed is the main thread's CPU alone; the
// service's work, libecal's with the mapping on the store's own thread and
// the controller's shaping on the pool run beside it.
void edsMonthRefreshOfTenThousand(benchmark::State& state) {
    if (!EdsServices::installed()) {
        state.SkipWithError("Evolution Data Server is not installed");
        return;
    }
    Formatters::setLocale("en_US");
    Formatters::setTimeZone("Europe/Berlin");
    TestHost env;
    EdsServices services(env.home(), tenThousandInAMonth());
    if (!services.error().isEmpty()) {
        state.SkipWithError(qPrintable(services.error()));
        return;
    }
    CountingClock clock(QDateTime(QDate(2026, 3, 2), QTime(10, 0), QTimeZone("Europe/Berlin")));
    EdsCalendarStore store(clock, [](const QString&) {});
    int notices = 0;
    QObject::connect(&store, &CalendarStore::changed, [&notices] { ++notices; });
    store.start();
    if (!waitUntil([&] { return store.authorizationStatus() != CalendarAuthorization::notDetermined; }, 60000) ||
        store.authorizationStatus() != CalendarAuthorization::fullAccess) {
        state.SkipWithError("the calendar service did not answer");
        return;
    }
    TestModel model{env};
    int written = 0;
    QObject::connect(&model, &IslandModel::changed, [&written](IslandModel::Field field) {
        if (field == IslandModel::Field::calendarDays) ++written;
    });
    CalendarController controller{model, env.host().application(), clock, env.defaults(), store, env.host().sounds()};
    controller.start();
    controller.setScope(CalendarScope::month);
    const auto shown = [&model] {
        qsizetype count = 0;
        for (const auto& day : model.calendarDays()) count += day.events.size();
        return count;
    };
    // Set-up: looks every 50 ms, untimed.
    QTimer look;
    look.start(50);
    if (!waitUntil([&] { return store.isSettled() && clock.idle() && shown() == 10'000; }, 60000)) {
        state.SkipWithError("the month never held the 10,000 events");
        return;
    }
    look.stop();

    // What the wait costs while nothing happens: nothing wakes the loop.
    QElapsedTimer idle;
    idle.start();
    const double idleStart = threadSeconds();
    QTimer::singleShot(2000, [] {});
    waitUntil([&] { return idle.elapsed() >= 2000; }, 5000);
    state.counters["idleMsPerS"] = (threadSeconds() - idleStart) * 1000 / (double(idle.elapsed()) / 1000.0);

    int round = 0;
    for (auto _ : state) {
        // Another program renames one event (outside the timing: the call waits on the service).
        if (const QString failure = renameElsewhere("Renamed " + QByteArray::number(++round)); !failure.isEmpty()) {
            state.SkipWithError(qPrintable(failure));
            break;
        }
        const int noticesBefore = notices, writtenBefore = written;
        const double start = threadSeconds();
        // Over once the store told of the change, the month was written again
        // and every hop and background task since has run; timed up to the
        // end of the last hop.
        if (!waitUntil([&] { return notices > noticesBefore && written > writtenBefore && clock.idle(); }, 30000)) {
            state.SkipWithError("the change never came back");
            break;
        }
        state.SetIterationTime(std::max(clock.lastHopCpu(), start) - start);
        const auto renamed = [&] {
            for (const auto& day : model.calendarDays())
                for (const auto& event : day.events)
                    if (event.title == "Renamed " + QString::number(round)) return true;
            return false;
        };
        if (!renamed()) {
            state.SkipWithError("the renamed event is not in the month");
            break;
        }
    }
    if (shown() != 10'000) state.SkipWithError("the month does not hold the 10,000 events");
}
BENCHMARK(edsMonthRefreshOfTenThousand)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
