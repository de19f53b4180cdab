#include "platform/desktop/EdsCalendarStore.h"
#include "platform/desktop/Libecal.h"
#include "support/DbusSession.h"
#include "support/TestHost.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include <signal.h>

namespace {

const char* const kRegistry = "/usr/libexec/evolution-source-registry";
const char* const kFactory = "/usr/libexec/evolution-calendar-factory";

// A local calendar of Evolution Data Server's own file backend, as the test
// writes it before the services start: a one-off meeting with its link in
// the notes, an all-day event, a standup on Mondays, Wednesdays and Fridays
// with Wednesday's moved and Friday's deleted, and a call in New York's zone.
const char* const kCalendar = R"(BEGIN:VCALENDAR
PRODID:-//Brimvale//Tests//EN
VERSION:2.0
BEGIN:VEVENT
UID:one-off
DTSTAMP:20270101T000000Z
DTSTART:20270301T100000Z
DTEND:20270301T110000Z
SUMMARY:Planning
DESCRIPTION:Join at https://meet.google.com/abc-defg-hij please
END:VEVENT
BEGIN:VEVENT
UID:all-day
DTSTAMP:20270101T000000Z
DTSTART;VALUE=DATE:20270302
DTEND;VALUE=DATE:20270303
SUMMARY:Offsite
END:VEVENT
BEGIN:VEVENT
UID:standup
DTSTAMP:20270101T000000Z
DTSTART:20270222T090000Z
DTEND:20270222T091500Z
RRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR
EXDATE:20270305T090000Z
SUMMARY:Standup
END:VEVENT
BEGIN:VEVENT
UID:standup
DTSTAMP:20270101T000000Z
RECURRENCE-ID:20270303T090000Z
DTSTART:20270303T140000Z
DTEND:20270303T141500Z
SUMMARY:Standup (moved)
END:VEVENT
BEGIN:VEVENT
UID:new-york
DTSTAMP:20270101T000000Z
DTSTART;TZID=America/New_York:20270302T090000
DTEND;TZID=America/New_York:20270302T100000
SUMMARY:Call with New York
LOCATION:Room 4
URL:https://example.com/agenda
END:VEVENT
END:VCALENDAR
)";

const char* const kSource = R"([Data Source]
DisplayName=Work
Enabled=true
Parent=local-stub

[Calendar]
BackendName=local
Color=#3465a4
Selected=true
)";

QDateTime utc(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate); }

bool writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Evolution Data Server on a private session bus, against the test's home:
// the registry and the calendar factory of the OS packages, started by the
// test (so that it can stop the factory), with one local calendar "Work".
class EdsServices {
public:
    explicit EdsServices(const QString& home) : m_home(home) {
        const QString config = home + "/.config", data = home + "/.local/share", cache = home + "/.cache";
        // The bus's own activations (should a service be asked for before it
        // is up) see the same folders as the services started here.
        for (const auto& [name, value] : {std::pair{"XDG_CONFIG_HOME", config}, std::pair{"XDG_DATA_HOME", data},
                                          std::pair{"XDG_CACHE_HOME", cache}}) {
            m_saved.emplace_back(name, qgetenv(name));
            qputenv(name, value.toUtf8());
        }
        m_session = std::make_unique<DbusSession>();
        if (!m_session->isRunning()) {
            m_error = m_session->error();
            return;
        }
        if (!writeFile(config + "/evolution/sources/work.source", kSource) ||
            !writeFile(data + "/evolution/calendar/work/calendar.ics", kCalendar)) {
            m_error = "could not write the calendar";
            return;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("GSETTINGS_BACKEND", "memory");
        environment.insert("GIO_USE_VFS", "local");
        for (QProcess* process : {&m_registry, &m_factory}) {
            process->setProcessEnvironment(environment);
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->setStandardOutputFile(QProcess::nullDevice());
        }
        m_registry.start(kRegistry, {});
        m_factory.start(kFactory, {});
        if (!m_registry.waitForStarted() || !m_factory.waitForStarted()) {
            m_error = "the services did not start";
            return;
        }
        QDBusConnection bus = QDBusConnection::connectToBus(m_session->address(), "eds-test");
        QDeadlineTimer failsafe(20000);
        while (!failsafe.hasExpired() &&
               !(bus.interface()->isServiceRegistered("org.gnome.evolution.dataserver.Sources5") &&
                 bus.interface()->isServiceRegistered("org.gnome.evolution.dataserver.Calendar8")))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // The registry takes its name before it exports its sources: wait for
        // those too, or a slow start reads as no calendar service.
        while (!failsafe.hasExpired()) {
            const auto call = QDBusMessage::createMethodCall("org.gnome.evolution.dataserver.Sources5",
                                                             "/org/gnome/evolution/dataserver/SourceManager",
                                                             "org.freedesktop.DBus.ObjectManager", "GetManagedObjects");
            if (bus.call(call, QDBus::Block, 2000).type() == QDBusMessage::ReplyMessage) break;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        QDBusConnection::disconnectFromBus("eds-test");
        if (failsafe.hasExpired()) m_error = "the services did not take their names on the bus";
    }

    ~EdsServices() {
        for (QProcess* process : {&m_factory, &m_registry}) stopProcess(*process);
        m_session.reset();
        for (const auto& [name, value] : m_saved) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }

    // Why the services cannot run here; empty when they do.
    QString error() const { return m_error; }

    // Stops the calendar factory and the backends it started, as a crash would.
    void stopFactory() {
        const QList<qint64> children = childrenOf(m_factory.processId());
        for (qint64 child : children) ::kill(pid_t(child), SIGKILL);
        ::kill(pid_t(m_factory.processId()), SIGKILL);
        m_factory.waitForFinished();
    }

private:
    static void stopProcess(QProcess& process) {
        if (process.state() == QProcess::NotRunning) return;
        const QList<qint64> children = childrenOf(process.processId());
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished();
        }
        for (qint64 child : children) ::kill(pid_t(child), SIGKILL);
    }

    static QList<qint64> childrenOf(qint64 pid) {
        QList<qint64> children;
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile file(tasks.filePath(task) + "/children");
            if (!file.open(QIODevice::ReadOnly)) continue;
            for (const QByteArray& id : file.readAll().split(' '))
                if (!id.trimmed().isEmpty()) children.append(id.trimmed().toLongLong());
        }
        return children;
    }

    QString m_home;
    std::vector<std::pair<const char*, QByteArray>> m_saved;
    std::unique_ptr<DbusSession> m_session;
    QProcess m_registry;
    QProcess m_factory;
    QString m_error;
};

bool edsInstalled() { return QFileInfo::exists(kRegistry) && QFileInfo::exists(kFactory); }

// Runs GLib's and Qt's events until `done` holds; false when it never does.
// The virtual clock follows the real one only while the store gathers change
// notices (so a burst spread over real time is still one burst), and stands
// still otherwise: the services take as long as a loaded machine makes them,
// and that must not run out the store's deadlines. The failsafe only keeps a
// broken test from hanging.
bool pumpEds(TestHost& env, const std::function<bool()>& done) {
    QDeadlineTimer failsafe(60000);
    QElapsedTimer elapsed;
    elapsed.start();
    qint64 followed = 0;
    while (!done()) {
        if (failsafe.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        const qint64 now = elapsed.elapsed();
        const double step = double(now - followed) / 1000.0;
        followed = now;
        const double clock = env.clock().monotonic();
        const std::optional<double> due = env.clock().nextDue();
        if (due && *due - clock <= EdsCalendarStore::kQuietSeconds + 1e-6)
            env.clock().advance(std::min(step, *due - clock));
        else
            env.clock().advance(0);  // the store's hops onto the main thread
    }
    return true;
}

struct Row {
    QString title;
    QDateTime start;
    QDateTime end;
    bool allDay = false;
};

}  // namespace

TEST(EdsCalendarStore, ReadsEveryOccurrenceOfTheWeekAndTellsOfAnAddedEventOnce) {
    if (!edsInstalled()) GTEST_SKIP() << "Evolution Data Server is not installed (scripts/deps.sh installs it)";
    TestHost env;
    EdsServices services(env.home());
    ASSERT_TRUE(services.error().isEmpty()) << services.error().toStdString();
    QStringList log;
    EdsCalendarStore store(env.clock(), [&log](const QString& line) { log.append(line); });
    QSignalSpy changes(&store, &CalendarStore::changed);
    EXPECT_EQ(store.authorizationStatus(), CalendarAuthorization::notDetermined);
    store.start();
    ASSERT_TRUE(pumpEds(env, [&] { return store.authorizationStatus() != CalendarAuthorization::notDetermined; }));
    ASSERT_EQ(store.authorizationStatus(), CalendarAuthorization::fullAccess) << log.join('\n').toStdString();
    std::optional<bool> granted;
    store.requestFullAccess([&granted](bool yes, const std::optional<QString>&) { granted = yes; });
    EXPECT_FALSE(granted) << "answered later, not inside the call";

    const QDateTime weekStart = utc("2027-03-01T00:00:00Z"), weekEnd = utc("2027-03-08T00:00:00Z");
    // The first read starts the reading and answers what is known (nothing);
    // the notice says when the week is in. Every calendar of the registry
    // (its own "Personal" and "Birthdays" too) is open before the test goes
    // on, or one opening late would send its own notice among the addition's.
    QList<CalendarStoreEvent> week;
    ASSERT_TRUE(pumpEds(env,
                        [&] {
                            week = store.events(weekStart, weekEnd);
                            return week.size() >= 5 && store.isSettled();
                        }))
        << "read: " << week.size() << "\n"
        << log.join('\n').toStdString();
    EXPECT_TRUE(granted.value_or(false));

    const QDate offsite(2027, 3, 2);
    const std::map<QString, Row> expected{
        {"standup#20270301T090000Z", {"Standup", utc("2027-03-01T09:00:00Z"), utc("2027-03-01T09:15:00Z")}},
        {"one-off", {"Planning", utc("2027-03-01T10:00:00Z"), utc("2027-03-01T11:00:00Z")}},
        {"all-day", {"Offsite", offsite.startOfDay(), offsite.addDays(1).startOfDay(), true}},
        {"new-york", {"Call with New York", utc("2027-03-02T14:00:00Z"), utc("2027-03-02T15:00:00Z")}},
        {"standup#20270303T090000Z", {"Standup (moved)", utc("2027-03-03T14:00:00Z"), utc("2027-03-03T14:15:00Z")}},
    };
    ASSERT_EQ(week.size(), qsizetype(expected.size()));
    for (qsizetype i = 1; i < week.size(); ++i) EXPECT_LE(week[i - 1].start, week[i].start) << "in start order";
    for (const auto& event : week) {
        ASSERT_TRUE(event.id) << "every event of the service has a UID";
        const auto row = expected.find(*event.id);
        ASSERT_NE(row, expected.end()) << event.id->toStdString();
        EXPECT_EQ(event.title, row->second.title) << event.id->toStdString();
        EXPECT_EQ(event.start, row->second.start) << event.id->toStdString();
        EXPECT_EQ(event.end, row->second.end) << event.id->toStdString();
        EXPECT_EQ(event.isAllDay, row->second.allDay) << event.id->toStdString();
        EXPECT_EQ(event.calendarId, "work");
        EXPECT_EQ(event.calendarColor, QColor("#3465a4"));
    }
    for (const auto& event : week) {
        if (event.id == "one-off") {
            EXPECT_EQ(event.notes, "Join at https://meet.google.com/abc-defg-hij please");
        }
        if (event.id == "new-york") {
            EXPECT_EQ(event.start.timeZone().id(), "America/New_York") << "the event's own zone is kept";
            EXPECT_EQ(event.location, "Room 4");
            EXPECT_EQ(event.url, QUrl("https://example.com/agenda"));
        }
    }
    EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();

    // An event added through libecal, as another calendar application would.
    changes.clear();
    GError* error = nullptr;
    ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &error);
    ASSERT_TRUE(registry) << error->message;
    ESource* source = e_source_registry_ref_source(registry, "work");
    ASSERT_TRUE(source);
    // guint32(-1): opened at once, as the store opens it, not after waiting for a "connected" state.
    EClient* client = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, guint32(-1), nullptr, &error);
    ASSERT_TRUE(client) << error->message;
    ICalComponent* added = i_cal_component_new_from_string(
        "BEGIN:VEVENT\nUID:added\nDTSTAMP:20270101T000000Z\nDTSTART:20270304T120000Z\nDTEND:20270304T130000Z\n"
        "SUMMARY:Lunch\nEND:VEVENT\n");
    ASSERT_TRUE(e_cal_client_create_object_sync(E_CAL_CLIENT(client), added, E_CAL_OPERATION_FLAG_NONE, nullptr,
                                                nullptr, &error))
        << error->message;
    g_object_unref(added);
    // Waits for the addition itself in the store, not merely a notice.
    const auto hasAdded = [&] {
        week = store.events(weekStart, weekEnd);
        return std::any_of(week.begin(), week.end(), [](const auto& e) { return e.id == "added"; });
    };
    ASSERT_TRUE(pumpEds(env, [&] { return hasAdded() && store.isSettled(); })) << log.join('\n').toStdString();
    EXPECT_EQ(week.size(), 6);
    // A second notice for the same addition would come within the quiet spell's reach of the first.
    env.clock().advance(EdsCalendarStore::kQuietSeconds * 4);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    env.clock().advance(EdsCalendarStore::kQuietSeconds * 4);
    EXPECT_TRUE(store.isSettled());
    EXPECT_EQ(changes.size(), 1) << "a burst of notices gives one";
    g_object_unref(client);
    g_object_unref(source);
    g_object_unref(registry);
}

TEST(EdsCalendarStore, AFactoryThatStopsIsLoggedOnceAndTheStoreGoesOn) {
    if (!edsInstalled()) GTEST_SKIP() << "Evolution Data Server is not installed (scripts/deps.sh installs it)";
    TestHost env;
    EdsServices services(env.home());
    ASSERT_TRUE(services.error().isEmpty()) << services.error().toStdString();
    QStringList log;
    EdsCalendarStore store(env.clock(), [&log](const QString& line) { log.append(line); });
    QSignalSpy changes(&store, &CalendarStore::changed);
    store.start();
    const QDateTime weekStart = utc("2027-03-01T00:00:00Z"), weekEnd = utc("2027-03-08T00:00:00Z");
    ASSERT_TRUE(pumpEds(env, [&] { return store.events(weekStart, weekEnd).size() == 5 && store.isSettled(); }))
        << log.join('\n').toStdString();
    changes.clear();

    services.stopFactory();
    const QString line = "calendar: \u201cWork\u201d stopped answering; skipped until it changes";
    // The registry's own calendars ("Personal", "Birthdays & Anniversaries") go with the factory too, each
    // noticed in its own time: wait for all three before taking the log.
    ASSERT_TRUE(pumpEds(env, [&] { return log.contains(line) && log.size() >= 3 && store.isSettled(); }))
        << log.join('\n').toStdString();
    const QStringList lines = log;
    // A calendar whose change notices were still being set up when the factory went says so instead.
    for (const QString& other : lines) EXPECT_TRUE(other.endsWith("; skipped until it changes")) << other.toStdString();
    // The calendar is skipped: its events are gone, and the readers were told.
    EXPECT_GE(changes.size(), 1);
    EXPECT_TRUE(store.events(weekStart, weekEnd).isEmpty());
    // Reads and refreshes go on without it, and log nothing more.
    store.refreshSourcesIfNecessary();
    EXPECT_TRUE(store.events(utc("2027-04-01T00:00:00Z"), utc("2027-04-08T00:00:00Z")).isEmpty());
    env.clock().advance(EdsCalendarStore::kDeadlineSeconds * 2);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(log, lines) << "each calendar is logged once";
    EXPECT_EQ(log.count(line), 1);
    EXPECT_EQ(store.authorizationStatus(), CalendarAuthorization::fullAccess);
}

TEST(EdsCalendarStore, WithoutASessionBusAccessIsRestrictedWithOneLine) {
    TestHost env;
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray("unix:path=") + QFile::encodeName(env.home()) + "/no-bus");
    QStringList log;
    EdsCalendarStore store(env.clock(), [&log](const QString& line) { log.append(line); });
    std::optional<bool> granted;
    store.requestFullAccess([&granted](bool yes, const std::optional<QString>&) { granted = yes; });
    store.start();
    ASSERT_TRUE(pumpEds(env, [&] { return store.authorizationStatus() != CalendarAuthorization::notDetermined; }));
    EXPECT_EQ(store.authorizationStatus(), CalendarAuthorization::restricted);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith("calendar: no calendar service here")) << log[0].toStdString();
    EXPECT_EQ(granted, false) << "a request made while connecting is answered once the answer is known";
    EXPECT_TRUE(store.events(utc("2027-03-01T00:00:00Z"), utc("2027-03-08T00:00:00Z")).isEmpty());
    env.clock().advance(EdsCalendarStore::kDeadlineSeconds * 2);
    EXPECT_EQ(log.size(), 1);
    if (saved.isNull())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
}
