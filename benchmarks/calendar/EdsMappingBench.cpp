#include "platform/desktop/EdsEvents.h"
#include "platform/desktop/Libecal.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// A recorded calendar of 5,000 events as Evolution Data Server hands them
// out: timed events in UTC and in named zones, all-day events, occurrences
// of recurring events, each with a location, a URL on every third and 1 KiB
// of notes.
struct RecordedCalendar {
    RecordedCalendar() {
        const QByteArray notes(1024, 'n');
        const char* zones[] = {"Europe/Berlin", "America/New_York", "Asia/Tokyo"};
        for (int i = 0; i < 5000; ++i) {
            const int day = 1 + i % 28, hour = 8 + i % 10;
            QByteArray text = "BEGIN:VEVENT\nUID:event-" + QByteArray::number(i) + "@example.com\n";
            text += "DTSTAMP:20270101T000000Z\n";
            const QByteArray date = "202703" + QByteArray::number(day).rightJustified(2, '0');
            switch (i % 4) {
            case 0:
                text += "DTSTART:" + date + "T" + QByteArray::number(hour).rightJustified(2, '0') + "0000Z\n";
                text += "DTEND:" + date + "T" + QByteArray::number(hour + 1).rightJustified(2, '0') + "0000Z\n";
                break;
            case 1: {
                const QByteArray zone = zones[i % 3];
                text += "DTSTART;TZID=" + zone + ":" + date + "T" + QByteArray::number(hour).rightJustified(2, '0') +
                        "3000\n";
                text += "DTEND;TZID=" + zone + ":" + date + "T" + QByteArray::number(hour + 1).rightJustified(2, '0') +
                        "0000\n";
                break;
            }
            case 2: text += "DTSTART;VALUE=DATE:" + date + "\nDTEND;VALUE=DATE:" + date + "\n"; break;
            default: text += "DTSTART:" + date + "T090000Z\nDTEND:" + date + "T091500Z\nRRULE:FREQ=WEEKLY\n";
            }
            text += "SUMMARY:Event " + QByteArray::number(i) + "\nLOCATION:Room " + QByteArray::number(i % 40) + "\n";
            if (i % 3 == 0) text += "URL:https://example.com/e/" + QByteArray::number(i) + "\n";
            text += "DESCRIPTION:" + notes + "\nEND:VEVENT\n";
            ICalComponent* component = i_cal_component_new_from_string(text.constData());
            events.push_back({component, i_cal_component_get_dtstart(component), i_cal_component_get_dtend(component)});
        }
    }
    ~RecordedCalendar() {
        for (auto& e : events) {
            g_object_unref(e.start);
            g_object_unref(e.end);
            g_object_unref(e.component);
        }
    }
    struct Event {
        ICalComponent* component;
        ICalTime* start;
        ICalTime* end;
    };
    std::vector<Event> events;
};

// Mapping a calendar's 5,000 occurrences to the store's records (done off
// the main thread, as libecal hands them out, before the main thread sees them).
void mapFiveThousandEvents(benchmark::State& state) {
    static const RecordedCalendar recorded;
    const EdsEvents::Calendar calendar{QStringLiteral("work"), QColor(0x34, 0x65, 0xa4)};
    for (auto _ : state) {
        // One read of the calendar: its zones are looked up once.
        EdsEvents::Mapper mapper(calendar);
        QList<CalendarStoreEvent> mapped;
        mapped.reserve(qsizetype(recorded.events.size()));
        for (const auto& e : recorded.events) mapped.append(mapper.occurrence(e.component, e.start, e.end));
        benchmark::DoNotOptimize(mapped);
        // The records are let go later, apart from the mapping (the store
        // hands them back to its thread once the main thread is done with
        // them): not timed here.
        state.PauseTiming();
        mapped = {};
        state.ResumeTiming();
    }
}
BENCHMARK(mapFiveThousandEvents)->Unit(benchmark::kMillisecond);

}  // namespace
