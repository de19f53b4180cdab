#include "platform/scenario/NotificationStoreBuilder.h"
#include "support/TestHost.h"
#include "widgets/notifications/NotificationStore.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A read of the twelve newest notes from a store of 5,000: copying the
// store aside, the query and the twelve decodes.
void recentTwelveOfFiveThousand(benchmark::State& state) {
    TestHost env;
    QTemporaryDir temporary;
    const QString path = env.host().notificationDatabase().path();
    QList<NotificationStoreBuilder::Note> notes;
    for (int id = 1; id <= 5000; ++id) {
        NotificationStoreBuilder::Note note;
        note.id = id;
        note.bundleID = QStringLiteral("com.example.app%1").arg(id % 20);
        note.title = QStringLiteral("Message %1").arg(id);
        note.subtitle = QStringLiteral("A subtitle");
        note.body = QStringLiteral("A body of a few words, as most are.");
        note.delivered = double(id) * 60;
        notes.append(note);
    }
    NotificationStoreBuilder::addAll(path, notes);
    // A store of its own each round: one that kept the last read would give
    // it again once the files are a second old, and copy nothing.
    for (auto _ : state) {
        const NotificationStore store({env.host().notificationDatabase(), env.host().workspace(), temporary.path()});
        benchmark::DoNotOptimize(store.recent(12));
    }
    const NotificationStore store({env.host().notificationDatabase(), env.host().workspace(), temporary.path()});
    if (store.recent(12).size() != 12) state.SkipWithError("the store gave fewer than 12");
}
BENCHMARK(recentTwelveOfFiveThousand)->Unit(benchmark::kMillisecond);

// A poll of a store of 100,000 records that did not change since the last
// read (written an hour ago): the files' sizes and times looked at, nothing
// copied. `copied` is the first read, the one that copies, in ms.
void unchangedPollOfHundredThousand(benchmark::State& state) {
    TestHost env;
    QTemporaryDir temporary;
    const QString path = env.host().notificationDatabase().path();
    QList<NotificationStoreBuilder::Note> notes;
    for (int id = 1; id <= 100'000; ++id) {
        NotificationStoreBuilder::Note note;
        note.id = id;
        note.bundleID = QStringLiteral("com.example.app%1").arg(id % 20);
        note.title = QStringLiteral("Message %1").arg(id);
        note.body = QStringLiteral("A body of a few words, as most are.");
        note.delivered = double(id) * 60;
        notes.append(note);
    }
    NotificationStoreBuilder::addAll(path, notes);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        QFile file(path + suffix);
        if (file.open(QIODevice::ReadWrite))
            file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime);
    }
    const NotificationStore store({env.host().notificationDatabase(), env.host().workspace(), temporary.path()});
    QElapsedTimer first;
    first.start();
    if (store.recent(12).size() != 12) state.SkipWithError("the store gave fewer than 12");
    state.counters["copied"] = double(first.nsecsElapsed()) / 1e6;
    for (auto _ : state) benchmark::DoNotOptimize(store.recent(12));
}
BENCHMARK(unchangedPollOfHundredThousand)->Unit(benchmark::kMillisecond);

// One record's property list to one note.
void decodeOneBlob(benchmark::State& state) {
    TestHost env;
    const NotificationStore store({env.host().notificationDatabase(), env.host().workspace()});
    const QByteArray blob = NotificationStoreBuilder::propertyList(
        QStringLiteral("Priya Shah"), QStringLiteral("Quarterly numbers"), QStringLiteral("Draft attached"));
    for (auto _ : state) benchmark::DoNotOptimize(store.parse(blob, 1, QStringLiteral("com.example.mail"), {}));
}
BENCHMARK(decodeOneBlob)->Unit(benchmark::kMicrosecond);

}  // namespace
