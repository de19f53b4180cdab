#include "base/Formatters.h"
#include "calendar/CalendarSource.h"
#include "calendar/LinkFinder.h"
#include "support/TestHost.h"

#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace {

// Invitation prose: sentences with abbreviations, version numbers, a phone
// number, a mail address and one ordinary web link per paragraph; the
// meeting link (when any) only at the very end, so the whole text is read.
const QString kParagraph = QStringLiteral(
    "Hi all, ahead of Thursday's review please read the Q3 summary (v2.1.4, p. 12 ff.), e.g. the churn "
    "section and the notes on pricing. The doc is at https://docs.example.com/d/1a2b3c?tab=t.0 and the "
    "recording of last week's call is in the shared drive. Questions to ops@example.com before Wed., "
    "please; dial-in +1 555 0100, PIN 1234#. We'll start on time and keep it to 30 min. Agenda: 1. recap, "
    "2. open issues, 3. next steps; anything else goes to the end. Thanks! — Sam ");

QString notesOf(qsizetype size, const QString& ending) {
    QString notes;
    notes.reserve(size + ending.size());
    while (notes.size() + kParagraph.size() <= size - ending.size()) notes += kParagraph;
    notes += ending;
    return notes;
}

// Every link of notes of the given size (in KiB).
void findLinks(benchmark::State& state) {
    const QString notes = notesOf(state.range(0) * 1024, QStringLiteral("Join: https://zoom.us/j/123"));
    for (auto _ : state) benchmark::DoNotOptimize(LinkFinder::find(notes));
    state.SetBytesProcessed(state.iterations() * notes.size() * 2);
}
BENCHMARK(findLinks)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

// A year of days from a store of 2,000 events with 1 KiB notes each, half
// of them ending in a meeting link, the rest with none at all.
void daysOfAYear(benchmark::State& state) {
    TestHost env;
    Formatters::setTimeZone("Europe/Berlin");
    const QTimeZone berlin("Europe/Berlin");
    auto& store = env.host().calendarStore();
    store.setStatus(CalendarAuthorization::fullAccess);
    const QDateTime first(QDate(2026, 1, 1), QTime(9, 0), berlin);
    QList<CalendarStoreEvent> events;
    for (int i = 0; i < 2000; ++i) {
        CalendarStoreEvent e;
        if (i % 3) e.id = QStringLiteral("event-%1").arg(i);
        e.title = QStringLiteral("Meeting %1").arg(i);
        e.start = first.addSecs(qint64(i) * 15'768);  // spread over the year
        e.end = e.start.addSecs(1800);
        e.calendarId = QStringLiteral("Work");
        e.notes = notesOf(1024, i % 2 ? QStringLiteral("https://meet.google.com/abc-defg-hij") : QString());
        events.append(e);
    }
    store.setEvents(events);
    CalendarSource source(store, env.clock());
    const QDateTime end(QDate(2027, 1, 1), QTime(0, 0), berlin);
    for (auto _ : state) benchmark::DoNotOptimize(source.days(first, end));
}
BENCHMARK(daysOfAYear)->Unit(benchmark::kMillisecond);

}  // namespace
