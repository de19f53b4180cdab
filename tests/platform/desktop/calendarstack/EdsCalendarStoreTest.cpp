#include "platform/desktop/calendarstack/EdsCalendarStore.h"
#include "platform/desktop/calendarstack/Libecal.h"
#include "support/EdsServices.h"
#include "support/TestHost.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace {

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

QDateTime utc(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate); }

struct Row {
    QString title;
    QDateTime start;
    QDateTime end;
    bool allDay = false;
};

}  // namespace

TEST(EdsCalendarStore, ReadsEveryOccurrenceOfTheWeekAndTellsOfAnAddedEventOnce) {
    if (!EdsServices::installed())
        GTEST_SKIP() << "Evolution Data Server is not installed (scripts/deps.sh installs it)";
    TestHost env;
    EdsServices services(env.home(), kCalendar);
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
    // A minute inside the week: the all-day event, begun an hour before it,
    // is still under way; what ended before it and what starts after are out.
    const QDateTime intoOffsite = offsite.startOfDay().addSecs(3600);
    const auto minute = store.events(intoOffsite, intoOffsite.addSecs(60));
    ASSERT_EQ(minute.size(), 1);
    EXPECT_EQ(minute.front().id, "all-day");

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
    // Every calendar open and every read answered: no deadline is left to
    // wake the program at rest.
    EXPECT_EQ(env.clock().scheduledCount(), 0);

    // Two months in one read: the standup's 26 occurrences (one moved, one
    // deleted) are more than the store maps at a time, and none is lost or
    // mapped twice.
    QList<CalendarStoreEvent> months;
    ASSERT_TRUE(pumpEds(env, [&] {
        months = store.events(weekStart, utc("2027-05-01T00:00:00Z"));
        return months.size() >= 30 && store.isSettled();
    })) << log.join('\n').toStdString();
    EXPECT_EQ(months.size(), 30);
    QSet<QString> ids;
    qsizetype standups = 0;
    for (const auto& event : months) {
        ids.insert(event.id.value_or(QString()));
        if (event.id && event.id->startsWith("standup#")) ++standups;
    }
    EXPECT_EQ(ids.size(), months.size());
    EXPECT_EQ(standups, 26);
    EXPECT_TRUE(ids.contains("standup#20270430T090000Z"));
    g_object_unref(client);
    g_object_unref(source);
    g_object_unref(registry);
}

TEST(EdsCalendarStore, TwoCalendarsAreMergedInOrderAndAChangeToOneKeepsTheOther) {
    if (!EdsServices::installed())
        GTEST_SKIP() << "Evolution Data Server is not installed (scripts/deps.sh installs it)";
    TestHost env;
    EdsServices services(env.home(), kCalendar);
    ASSERT_TRUE(services.error().isEmpty()) << services.error().toStdString();
    QStringList log;
    EdsCalendarStore store(env.clock(), [&log](const QString& line) { log.append(line); });
    store.start();
    const QDateTime weekStart = utc("2027-03-01T00:00:00Z"), weekEnd = utc("2027-03-08T00:00:00Z");
    QList<CalendarStoreEvent> week;
    ASSERT_TRUE(pumpEds(env, [&] {
        week = store.events(weekStart, weekEnd);
        return week.size() == 5 && store.isSettled();
    })) << log.join('\n').toStdString();

    // Two events in the registry's own "Personal" calendar: one at the same
    // start as Work's "Planning" (the calendar earlier by title comes first),
    // one between Work's events.
    GError* error = nullptr;
    ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &error);
    ASSERT_TRUE(registry) << error->message;
    ESource* source = e_source_registry_ref_source(registry, "system-calendar");
    ASSERT_TRUE(source);
    EClient* client = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, guint32(-1), nullptr, &error);
    ASSERT_TRUE(client) << error->message;
    for (const char* text :
         {"BEGIN:VEVENT\nUID:coffee\nDTSTAMP:20270101T000000Z\nDTSTART:20270301T100000Z\nDTEND:20270301T103000Z\n"
          "SUMMARY:Coffee\nEND:VEVENT\n",
          "BEGIN:VEVENT\nUID:dentist\nDTSTAMP:20270101T000000Z\nDTSTART:20270302T120000Z\nDTEND:20270302T130000Z\n"
          "SUMMARY:Dentist\nEND:VEVENT\n"}) {
        ICalComponent* added = i_cal_component_new_from_string(text);
        ASSERT_TRUE(e_cal_client_create_object_sync(E_CAL_CLIENT(client), added, E_CAL_OPERATION_FLAG_NONE, nullptr,
                                                    nullptr, &error))
            << error->message;
        g_object_unref(added);
    }
    ASSERT_TRUE(pumpEds(env,
                        [&] {
                            week = store.events(weekStart, weekEnd);
                            return week.size() == 7 && store.isSettled();
                        }))
        << week.size() << "\n"
        << log.join('\n').toStdString();
    QStringList order;
    for (const auto& event : week) order.append(event.id.value_or("?"));
    EXPECT_EQ(order, QStringList({"standup#20270301T090000Z", "coffee", "one-off", "all-day", "dentist", "new-york",
                                  "standup#20270303T090000Z"}));
    for (const auto& event : week)
        EXPECT_EQ(event.calendarId, event.id == "coffee" || event.id == "dentist" ? "system-calendar" : "work");
    EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
    g_object_unref(client);
    g_object_unref(source);
    g_object_unref(registry);
}

TEST(EdsCalendarStore, AFactoryThatStopsIsLoggedOnceAndTheStoreGoesOn) {
    if (!EdsServices::installed())
        GTEST_SKIP() << "Evolution Data Server is not installed (scripts/deps.sh installs it)";
    TestHost env;
    EdsServices services(env.home(), kCalendar);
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
