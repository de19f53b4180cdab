#include "platform/desktop/calendarstack/EdsEvents.h"
#include "platform/desktop/calendarstack/Libecal.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// A recorded calendar of `count` events as Evolution Data Server hands them
// out: timed events in UTC and in named zones, all-day events, occurrences
// of recurring events, each with a location, a URL on every third and 1 KiB
// of notes. The days and times are drawn at random (always the same draw),
// so that the zoned events' times repeat no more than a busy month's do.
struct RecordedCalendar {
    explicit RecordedCalendar(int count) {
        const QByteArray notes(1024, 'n');
        const char* zones[] = {"Europe/Berlin", "America/New_York", "Asia/Tokyo"};
        std::mt19937 draw(2027);
        const auto two = [](unsigned value) { return QByteArray::number(value).rightJustified(2, '0'); };
        for (int i = 0; i < count; ++i) {
            const unsigned day = 1 + draw() % 28, hour = 8 + draw() % 10, minute = 15 * (draw() % 4);
            QByteArray text = "BEGIN:VEVENT\nUID:event-" + QByteArray::number(i) + "@example.com\n";
            text += "DTSTAMP:20270101T000000Z\n";
            const QByteArray date = "202703" + two(day);
            switch (i % 4) {
            case 0:
                text += "DTSTART:" + date + "T" + two(hour) + two(minute) + "00Z\n";
                text += "DTEND:" + date + "T" + two(hour + 1) + two(minute) + "00Z\n";
                break;
            case 1: {
                const QByteArray zone = zones[draw() % 3];
                text += "DTSTART;TZID=" + zone + ":" + date + "T" + two(hour) + two(minute) + "00\n";
                text += "DTEND;TZID=" + zone + ":" + date + "T" + two(hour + 1) + two(minute) + "00\n";
                break;
            }
            case 2: text += "DTSTART;VALUE=DATE:" + date + "\nDTEND;VALUE=DATE:" + date + "\n"; break;
            default: text += "DTSTART:" + date + "T090000Z\nDTEND:" + date + "T091500Z\nRRULE:FREQ=WEEKLY\n";
            }
            text += "SUMMARY:Event " + QByteArray::number(i) + "\nLOCATION:Room " + QByteArray::number(i % 40) + "\n";
            if (i % 3 == 0) text += "URL:https://example.com/e/" + QByteArray::number(i) + "\n";
            text += "DESCRIPTION:" + notes + "\nEND:VEVENT\n";
            ICalComponent* component = i_cal_component_new_from_string(text.constData());
            occurrences.push_back(
                {component, i_cal_component_get_dtstart(component), i_cal_component_get_dtend(component)});
        }
    }
    ~RecordedCalendar() {
        for (auto& e : occurrences) {
            g_object_unref(e.start);
            g_object_unref(e.end);
            g_object_unref(e.component);
        }
    }
    std::vector<EdsEvents::Mapper::Occurrence> occurrences;
};

// Mapping a calendar's occurrences (state.range(0) of them) to the store's
// records (done off the main thread, as libecal hands them out, before the
// main thread sees them), in groups as the store gathers them. The cost of
// an event should not grow with the calendar.
void mapEvents(benchmark::State& state) {
    const RecordedCalendar recorded(int(state.range(0)));
    const EdsEvents::Calendar calendar{QStringLiteral("work"), QColor(0x34, 0x65, 0xa4)};
    for (auto _ : state) {
        // One read of the calendar: its zones are looked up once.
        EdsEvents::Mapper mapper(calendar);
        QList<CalendarStoreEvent> mapped;
        mapper.map(recorded.occurrences, mapped);
        benchmark::DoNotOptimize(mapped);
        // The records are let go later, apart from the mapping (the store
        // hands them back to its thread once the main thread is done with
        // them): not timed here.
        state.PauseTiming();
        mapped = {};
        state.ResumeTiming();
    }
    // Seconds per event, shown in the time unit's scale.
    state.counters["perEvent"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(mapEvents)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
