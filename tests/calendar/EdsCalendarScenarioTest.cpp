#include "support/EdsServices.h"
#include "support/ScenarioRun.h"
#include "support/TestHost.h"

#include <QJsonObject>

#include <gtest/gtest.h>

// The real program on this desktop's calendars: Evolution Data Server's own
// services on a private bus, a scenario that keeps the calendar on the
// desktop's form and records what the island shows.

namespace {

const QByteArray kCalendar = R"(BEGIN:VCALENDAR
PRODID:-//Brimvale//Test//EN
VERSION:2.0
BEGIN:VEVENT
UID:design-review
DTSTAMP:20260101T000000Z
DTSTART:20260302T091000Z
DTEND:20260302T094000Z
SUMMARY:Design review
DESCRIPTION:Slides first. Join: https://meet.google.com/abc-defg-hij
END:VEVENT
BEGIN:VEVENT
UID:lunch
DTSTAMP:20260101T000000Z
DTSTART:20260302T113000Z
DTEND:20260302T123000Z
SUMMARY:Lunch with Sam
END:VEVENT
BEGIN:VEVENT
UID:sprint-sync
DTSTAMP:20260101T000000Z
DTSTART:20260303T080000Z
DTEND:20260303T083000Z
RRULE:FREQ=WEEKLY;COUNT=3
SUMMARY:Sprint sync
END:VEVENT
BEGIN:VEVENT
UID:offsite
DTSTAMP:20260101T000000Z
DTSTART;VALUE=DATE:20260304
DTEND;VALUE=DATE:20260305
SUMMARY:Offsite
END:VEVENT
END:VCALENDAR
)";

// Played in real time: the store's deadlines are real ones. Unhovered
// snapshots once a second while the calendar is read (the meeting card stays
// 15 s once it pops up), then the week on the hovered island.
QByteArray scenario() {
    QByteArray events = R"({"desktop": ["calendar"], "events": [
  {"at": 0, "event": "clock", "now": "2026-03-02T09:00:00Z", "zone": "Europe/Berlin"},
  {"at": 0, "event": "screens", "screens": [{"id": 1, "name": "Built-in", "builtIn": true,
    "frame": [0, 0, 1512, 982], "safeAreaTop": 32, "auxiliaryTopLeft": [0, 950, 660, 32],
    "auxiliaryTopRight": [852, 950, 660, 32]}]},
  {"at": 0.1, "event": "hook", "name": "setCalendar", "value": true},
)";
    for (int second = 1; second <= 16; ++second)
        events += QStringLiteral(R"(  {"at": %1, "event": "snapshot"},
  {"at": %1, "event": "state", "label": "waiting %1"},
)")
                      .arg(second)
                      .toUtf8();
    return events + R"(  {"at": 17, "event": "hover", "display": 1},
  {"at": 17, "event": "pointer", "x": 756, "y": 970},
  {"at": 17, "event": "section", "section": "calendar"},
  {"at": 17.5, "event": "tap", "display": 1, "region": "calendar.scope.week"},
  {"at": 19, "event": "snapshot"},
  {"at": 19, "event": "state", "label": "week"},
  {"at": 19.5, "event": "quit"}]})";
}

}  // namespace

TEST(EdsCalendarScenario, TheMeetingCardAndTheWeekShowTheDesktopsEvents) {
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_BINARY").isEmpty()) << "run through ctest";
    if (!EdsServices::installed())
        GTEST_SKIP() << "Evolution Data Server is not installed (scripts/deps.sh installs it)";
    TestHost env;
    EdsServices services(env.home(), kCalendar);
    if (!services.error().isEmpty())
        GTEST_SKIP() << "Evolution Data Server's services cannot run here: " << services.error().toStdString();

    const ScenarioRun run = ScenarioRun::start(env.home(), scenario(), ScenarioRun::Time::realTime);
    ASSERT_EQ(run.states.size(), 17) << run.errors.toStdString();
    EXPECT_FALSE(run.errors.contains("scenario:")) << run.errors.toStdString();
    EXPECT_TRUE(run.log.filter("calendar: access granted").size() == 1) << run.log.join('\n').toStdString();
    EXPECT_TRUE(run.log.filter("did not answer").isEmpty()) << run.log.join('\n').toStdString();

    // The card pops up ten minutes before the meeting, with its join button.
    // The first snapshot that shows it may catch the island still growing,
    // with the title cut short, so the texts are read from the next one: the
    // card stays up for 15 s.
    QList<int> cardSteps;
    for (int step = 0; step < 16; ++step)
        if (run.states[step]["eventPopup"] == "design-review") cardSteps.append(step);
    ASSERT_GE(cardSteps.size(), 2) << "no two state lines show the meeting card\n" << run.log.join('\n').toStdString();
    const int card = cardSteps[1];
    const QStringList cardTexts = run.recordedTexts(QStringLiteral("island-1-%1.json").arg(card));
    EXPECT_TRUE(cardTexts.contains("Design review")) << cardTexts.join(" | ").toStdString();
    EXPECT_TRUE(cardTexts.contains("Join Meet")) << cardTexts.join(" | ").toStdString();

    // The week from today: the timed events, an occurrence of the weekly
    // one and the all-day event, each on its day.
    const QJsonObject week = run.states[16]["calendar"].toObject();
    EXPECT_EQ(week["scope"], "week");
    EXPECT_EQ(week["days"], 7);
    EXPECT_TRUE(week["first"].toString().startsWith("2026-03-02")) << week["first"].toString().toStdString();
    const QStringList weekTexts = run.recordedTexts("island-1-16.json");
    for (const char* title : {"Design review", "Lunch with Sam", "Sprint sync", "Offsite"})
        EXPECT_TRUE(weekTexts.contains(title)) << title << " missing from: " << weekTexts.join(" | ").toStdString();
    EXPECT_LT(weekTexts.indexOf("Lunch with Sam"), weekTexts.indexOf("Sprint sync")) << "Monday before Tuesday";
    EXPECT_LT(weekTexts.indexOf("Sprint sync"), weekTexts.indexOf("Offsite")) << "Tuesday before Wednesday";
}
