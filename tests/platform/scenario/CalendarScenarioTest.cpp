/*
 * Plays short JSON scenarios against a simulated calendar store and checks what they leave in it,
 * what gets reported and what the state lines show. The fixture binds the calendar events to the
 * player once; play() then loads a list, starts the player and moves the test clock on, so a test
 * can look at the store as soon as it returns. Reports collect in one list that all plays of a
 * test share.
 */
#include "platform/scenario/CalendarScenario.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "support/TestHost.h"

#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// A player with the calendar events bound, its reports kept; dates in Berlin.
class CalendarScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed start makes the relative times checkable: an event at 2 s happens at 10:00:02 in
        // Berlin.
        env.clock().setWallClock(QDateTime(QDate(2026, 3, 2), QTime(10, 0), berlin));
        CalendarScenario::bind(player, store(), env.clock(), [this] { return berlin; });
    }

    SimCalendarStore& store() { return env.host().calendarStore(); }

    // Ten seconds cover the latest event time used in these tests. A failed load leaves only this
    // function, not the test that called it.
    void play(const QByteArray& events) {
        ASSERT_TRUE(player.loadJson("{\"events\": " + events + "}"));
        player.start();
        env.clock().advance(10);
    }

    TestHost env;
    const QTimeZone berlin{"Europe/Berlin"};
    QStringList reports;
    // Declared last because it uses the clock and its callback writes to the reports: both must
    // exist before it and outlive it.
    ScenarioPlayer player{env.clock(), [this](const QString& text) { reports.append(text); }};
};

}  // namespace

TEST_F(CalendarScenarioTest, EventsFillTheStoreAsGiven) {
    int changes = 0;
    QObject::connect(&store(), &CalendarStore::changed, [&changes] { ++changes; });
    play(R"([
        {"at": 1, "event": "calendarAccess", "status": "fullAccess"},
        {"at": 2, "event": "calendarEvents", "events": [
            {"id": "standup", "title": "Standup", "calendar": "Work", "start": "2026-03-02T11:00:00",
             "end": "2026-03-02T11:15:00", "color": "#ff9500", "url": "https://zoom.us/j/1",
             "location": "Room 4", "notes": "Agenda in the doc"},
            {"title": "Soon", "startIn": 600, "endIn": 2400},
            {"startIn": 3600},
            {"title": "Holiday", "allDay": true, "day": 1},
            {"id": "utc", "start": "2026-03-03T08:00:00Z", "end": "2026-03-03T09:00:00Z"}
        ]}
    ])");
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
    // One signal in all, so a list of five events is announced as a whole and not event by event.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(store().authorizationStatus(), CalendarAuthorization::fullAccess);
    const auto& events = store().allEvents();
    ASSERT_EQ(events.size(), 5);

    const auto& standup = events[0];
    EXPECT_EQ(standup.id, "standup");
    EXPECT_EQ(standup.title, "Standup");
    EXPECT_EQ(standup.calendarId, "Work");
    EXPECT_EQ(standup.start, QDateTime(QDate(2026, 3, 2), QTime(11, 0), berlin)) << "local times are the shown zone's";
    EXPECT_EQ(standup.end, QDateTime(QDate(2026, 3, 2), QTime(11, 15), berlin));
    // The pairs of "#ff9500" in decimal: ff is 255, 95 is 149, 00 is 0.
    EXPECT_EQ(standup.calendarColor, QColor(255, 149, 0));
    EXPECT_EQ(standup.url, QUrl("https://zoom.us/j/1"));
    EXPECT_EQ(standup.location, "Room 4");
    EXPECT_EQ(standup.notes, "Agenda in the doc");
    EXPECT_FALSE(standup.isAllDay);

    // Relative times count from when the scenario event runs, 2 s after the start: 600 s later is
    // 10:10:02 and 2400 s later is 10:40:02.
    const QDateTime moment(QDate(2026, 3, 2), QTime(10, 0, 2), berlin);  // the event's own moment
    EXPECT_FALSE(events[1].id);
    EXPECT_EQ(events[1].start, moment.addSecs(600));
    EXPECT_EQ(events[1].end, moment.addSecs(2400));
    EXPECT_FALSE(events[1].calendarColor);
    EXPECT_FALSE(events[1].url);

    EXPECT_FALSE(events[2].title) << "no title given, none kept";
    // Here only "startIn" was given: 3600 s puts the start at 11:00:02 and the default end at
    // 12:00:02.
    EXPECT_EQ(events[2].end, events[2].start.addSecs(3600)) << "an hour unless told";

    EXPECT_TRUE(events[3].isAllDay);
    // "day" counts from today, so 1 on 2 March is 3 March. The end is the start of the following
    // day, not the last moment of the same one.
    EXPECT_EQ(events[3].start, QDate(2026, 3, 3).startOfDay(berlin));
    EXPECT_EQ(events[3].end, QDate(2026, 3, 4).startOfDay(berlin));

    // 08:00 UTC is 09:00 in Berlin, one hour ahead in early March; QDateTime compares the moments,
    // not the written times.
    EXPECT_EQ(events[4].start, QDateTime(QDate(2026, 3, 3), QTime(9, 0), berlin)) << "an explicit zone is kept";
}

TEST_F(CalendarScenarioTest, AccessScriptsTheNextAnswer) {
    play(R"([{"at": 1, "event": "calendarAccess", "status": "notDetermined", "answer": "error",
              "error": "No calendar daemon"}])");
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
    std::optional<QString> error;
    store().requestFullAccess([&error](bool, const std::optional<QString>& e) { error = e; });
    // An answer waiting on the clock runs here, although no time passes.
    env.clock().advance(0);
    EXPECT_EQ(error, "No calendar daemon");
    // An error is not a refusal: the status stays undecided.
    EXPECT_EQ(store().authorizationStatus(), CalendarAuthorization::notDetermined);
}

TEST_F(CalendarScenarioTest, BadFieldsAreNamedAndTheStoreKept) {
    // One event is put in first, so a bad list that cleared or replaced the store would show at
    // the end.
    store().setEvents({CalendarStoreEvent{QStringLiteral("kept"), {}, {}, {}, false, {}, {}, {}, {}, {}}});
    // Each case breaks one field and expects it by name, with the entry's index inside a list. In
    // the case with two entries the first is valid, yet it must not reach the store once
    // "events[1].start" fails.
    const struct {
        const char* event;
        const char* named;
    } cases[] = {
        {R"({"event": "calendarAccess"})", "\"calendarAccess\" needs \"status\""},
        {R"({"event": "calendarAccess", "status": "maybe"})", "\"calendarAccess\" needs \"status\""},
        {R"({"event": "calendarAccess", "answer": "perhaps"})", "\"calendarAccess\" needs \"answer\""},
        {R"({"event": "calendarEvents"})", "\"calendarEvents\" needs \"events\""},
        {R"({"event": "calendarEvents", "events": [{"title": "no start"}]})", "\"events[0].start\""},
        {R"({"event": "calendarEvents", "events": [{"startIn": 0}, {"start": "tomorrow"}]})", "\"events[1].start\""},
        {R"({"event": "calendarEvents", "events": [{"startIn": 60, "endIn": 0}]})", "\"events[0].endIn\""},
        {R"({"event": "calendarEvents", "events": [{"startIn": 0, "color": "orange"}]})", "\"events[0].color\""},
        {R"({"event": "calendarEvents", "events": [{"startIn": 0, "url": "not a url"}]})", "\"events[0].url\""},
        {R"({"event": "calendarEvents", "events": [{"startIn": 0, "title": 7}]})", "\"events[0].title\""},
        {R"({"event": "calendarEvents", "events": [{"allDay": true, "day": "soon"}]})", "\"events[0].day\""},
        {R"({"event": "calendarEvents", "events": [{"startIn": 1e308}]})", "\"events[0].startIn\""},
        {R"({"event": "calendarEvents", "events": [5]})", "\"events[0]\""},
    };
    for (const auto& c : cases) {
        // The same player and report list serve every case, so older reports must go before the
        // count of one means anything.
        reports.clear();
        play(QByteArray("[") + c.event + "]");
        ASSERT_EQ(reports.size(), 1) << c.event;
        EXPECT_TRUE(reports[0].contains(c.named)) << reports[0].toStdString();
        EXPECT_TRUE(reports[0].endsWith("skipped")) << reports[0].toStdString();
    }
    // No bad list was taken in part: the single event from the start is still alone.
    ASSERT_EQ(store().allEvents().size(), 1);
    EXPECT_EQ(store().allEvents()[0].id, "kept");
    EXPECT_EQ(store().authorizationStatus(), CalendarAuthorization::notDetermined);
}

TEST_F(CalendarScenarioTest, StateLinesShowTheStore) {
    // The directory must be known before playing, since the state event at 1 s already writes
    // there.
    player.setOutputDir(env.home() + "/out");
    play(R"([{"at": 0, "event": "calendarAccess", "status": "denied"},
             {"at": 0, "event": "calendarEvents", "events": [{"startIn": 60}, {"startIn": 120}]},
             {"at": 1, "event": "state"}])");
    // Called between the two state lines, so the first shows 0 refreshes and the second 1.
    store().refreshSourcesIfNecessary();
    player.writeState();
    QFile file(env.home() + "/out/state.jsonl");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Without trimming, the newline at the end of the file would add an empty third line.
    const auto lines = file.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    // Setting the status by script is not a request for access, so that count stays 0.
    EXPECT_EQ(QJsonDocument::fromJson(lines[0])["calendarStore"].toObject(),
              (QJsonObject{{"status", "denied"}, {"events", 2}, {"accessRequests", 0}, {"refreshes", 0}}));
    EXPECT_EQ(QJsonDocument::fromJson(lines[1])["calendarStore"]["refreshes"], 1);
}
