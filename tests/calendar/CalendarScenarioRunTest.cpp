/*
 * Starts the real program twice, each time in its own test home, and switches the calendar on
 * through the setCalendar hook shortly after the start. The first run compares the scripted store
 * before and after the switch and then reads the calendar's log lines. The second follows one
 * event card from popping up to hiding itself, with state lines placed on both sides of the moment
 * it should go.
 */
#include "support/ScenarioRun.h"
#include "support/TestHost.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

// The real program with a scripted calendar: the store filled by the
// scenario, the calendar switched on through its settings hook.

namespace {

// The clock stands at 10:00 in Berlin. startIn and endIn are seconds from there, so 600 is the
// "10m" of the log, while lunch has a fixed local time. Both are still to come today, so the
// all-day event of tomorrow stays out of the "2 upcoming".
const char* kScenario = R"({"events": [
  {"at": 0, "event": "clock", "now": "2026-03-02T09:00:00Z", "zone": "Europe/Berlin"},
  {"at": 0, "event": "calendarAccess", "status": "notDetermined", "answer": "grant"},
  {"at": 0, "event": "calendarEvents", "events": [
    {"title": "Design review", "startIn": 600, "endIn": 2400,
     "notes": "Slides: https://docs.example.com/d/1. Join: https://meet.google.com/abc-defg-hij."},
    {"id": "lunch", "title": "Lunch", "start": "2026-03-02T12:30:00", "end": "2026-03-02T13:30:00"},
    {"title": "Tomorrow", "allDay": true, "day": 1}]},
  {"at": 0.1, "event": "state", "label": "filled"},
  {"at": 0.2, "event": "hook", "name": "setCalendar", "value": true},
  {"at": 0.3, "event": "state", "label": "calendar on"},
  {"at": 0.4, "event": "quit"}]})";

}  // namespace

TEST(CalendarScenarioRun, TheSwitchAsksTheScriptedStoreAndReadsTheAgenda) {
    TestHost env;
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_BINARY").isEmpty()) << "run through ctest";
    const ScenarioRun run = ScenarioRun::start(env.home(), kScenario);
    ASSERT_EQ(run.states.size(), 2) << run.errors.toStdString();
    EXPECT_FALSE(run.errors.contains("scenario:")) << run.errors.toStdString();

    // Taken before the hook: the store holds its three events, but nothing has asked for access or
    // refreshed. The whole object is compared, so a new key in it needs an entry here.
    EXPECT_EQ(run.states[0]["calendarStore"].toObject(),
              (QJsonObject{{"status", "notDetermined"}, {"events", 3}, {"accessRequests", 0}, {"refreshes", 0}}));
    EXPECT_EQ(run.states[1]["calendarStore"]["status"], "fullAccess");
    EXPECT_EQ(run.states[1]["calendarStore"]["accessRequests"], 1);

    QStringList calendarLines;
    // The message starts after the first 24 characters of a log line; only the rest is compared.
    for (const auto& line : run.log)
        if (line.mid(24).startsWith("calendar: ")) calendarLines.append(line.mid(24));
    // The full list is compared, so an extra calendar line or another order fails as well.
    EXPECT_EQ(calendarLines, (QStringList{"calendar: access granted", "calendar: 2 upcoming, next Design review in 10m",
                                          "calendar: pop-up in 10m"}));
}

// The hook fires at 0.2, so a card lasting 15 s can't go before 15.2. It must still be there at
// 14.5 and be gone at 15.5, which leaves about 0.3 s for the card to come up late.
TEST(CalendarScenarioRun, APoppedUpCardGoesFifteenSecondsLater) {
    TestHost env;
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_BINARY").isEmpty()) << "run through ctest";
    const ScenarioRun run = ScenarioRun::start(env.home(), R"({"events": [
      {"at": 0, "event": "clock", "now": "2026-03-02T09:00:00Z", "zone": "Europe/Berlin"},
      {"at": 0, "event": "calendarAccess", "status": "notDetermined", "answer": "grant"},
      {"at": 0, "event": "calendarEvents", "events": [
        {"id": "review", "title": "Design review", "startIn": 600, "endIn": 2400}]},
      {"at": 0.2, "event": "hook", "name": "setCalendar", "value": true},
      {"at": 1, "event": "state", "label": "popped"},
      {"at": 14.5, "event": "state", "label": "still up"},
      {"at": 15.5, "event": "state", "label": "gone"},
      {"at": 15.6, "event": "quit"}]})");
    ASSERT_EQ(run.states.size(), 3) << run.errors.toStdString();
    EXPECT_FALSE(run.errors.contains("scenario:")) << run.errors.toStdString();
    EXPECT_EQ(run.states[0]["eventPopup"], "review");
    EXPECT_EQ(run.states[1]["eventPopup"], "review");
    // isNull is false for a missing key, so the state line must name eventPopup with a null value
    // once the card has gone.
    EXPECT_TRUE(run.states[2]["eventPopup"].isNull()) << "the card hides itself 15 s after it popped";
}
