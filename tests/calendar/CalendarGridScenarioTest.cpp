/*
 * Runs the whole program once on a scripted timeline and checks what its calendar shows after each
 * tap. The script, the snapshot files and the table of expected values are tied together by
 * position alone: state line i, snapshot i and row i describe the same moment. A step added to or
 * taken out of the script therefore shifts every later row. The state lines give the scope, the
 * span of days and the selected day, while the snapshots show which texts were really drawn.
 */
#include "base/SettingsKeys.h"
#include "support/ScenarioRun.h"
#include "support/TestHost.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

// The real program browsing its calendar grid by taps on the hovered island:
// each tap's effect shows in the next state line and snapshot.

namespace {

const char* kGridScenario = R"({"events": [
  {"at": 0, "event": "clock", "now": "2026-12-15T09:00:00Z", "zone": "Europe/Berlin"},
  {"at": 0, "event": "screens", "screens": [{"id": 1, "name": "Built-in", "builtIn": true,
    "frame": [0, 0, 1512, 982], "safeAreaTop": 32, "auxiliaryTopLeft": [0, 950, 660, 32],
    "auxiliaryTopRight": [852, 950, 660, 32]}]},
  {"at": 0, "event": "defaults", "key": "%1", "value": "24"},
  {"at": 0, "event": "calendarAccess", "status": "notDetermined", "answer": "grant"},
  {"at": 0, "event": "calendarEvents", "events": [
    {"id": "standup", "title": "Stand-up", "start": "2026-12-15T11:00:00", "end": "2026-12-15T11:15:00"},
    {"id": "review", "title": "Year review", "start": "2026-12-31T15:00:00", "end": "2026-12-31T16:00:00"},
    {"id": "party", "title": "Party", "start": "2027-01-01T00:30:00", "end": "2027-01-01T03:00:00"}]},
  {"at": 0.1, "event": "hook", "name": "setCalendar", "value": true},
  {"at": 0.5, "event": "hover", "display": 1},
  {"at": 0.5, "event": "pointer", "x": 756, "y": 970},
  {"at": 0.5, "event": "section", "section": "calendar"},
  {"at": 0.6, "event": "tap", "display": 1, "region": "calendar.scope.week"},
  {"at": 2, "event": "snapshot"},
  {"at": 2, "event": "state", "label": "week"},
  {"at": 2.5, "event": "tap", "display": 1, "region": "calendar.scope.year"},
  {"at": 4, "event": "snapshot"},
  {"at": 4, "event": "state", "label": "year"},
  {"at": 4.5, "event": "tap", "display": 1, "region": "calendar.month.12"},
  {"at": 6, "event": "snapshot"},
  {"at": 6, "event": "state", "label": "december"},
  {"at": 6.5, "event": "tap", "display": 1, "region": "calendar.day.2026-12-31"},
  {"at": 8, "event": "snapshot"},
  {"at": 8, "event": "state", "label": "new year's eve"},
  {"at": 8.5, "event": "tap", "display": 1, "region": "calendar.dayStep.forward"},
  {"at": 10, "event": "snapshot"},
  {"at": 10, "event": "state", "label": "new year's day"},
  {"at": 10.5, "event": "tap", "display": 1, "region": "calendar.back"},
  {"at": 12, "event": "snapshot"},
  {"at": 12, "event": "state", "label": "back"},
  {"at": 12.5, "event": "quit"}]})";

// The scenario with times on the 24-hour clock.
QByteArray gridScenario() { return QString::fromUtf8(kGridScenario).arg(Settings::clockStyle.text()).toUtf8(); }

// The texts drawn in snapshot `step` of display 1.
QStringList snapshotTexts(const QString& out, int step) {
    // The first number is the display's id, the second counts snapshots from 0 in the order the
    // script takes them, so the week view is island-1-0.json.
    QFile file(QStringLiteral("%1/island-1-%2.json").arg(out).arg(step));
    // A missing snapshot gives an empty list instead of ending the test, so the caller's checks
    // fail one by one under their label.
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList texts;
    for (const auto& text : QJsonDocument::fromJson(file.readAll()).object()["texts"].toArray())
        texts.append(text.toObject()["text"].toString());
    return texts;
}

}  // namespace

TEST(CalendarGridScenario, EachTapChangesTheScopeDaysOrSelectedDay) {
    TestHost env;
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_BINARY").isEmpty()) << "run through ctest";
    const ScenarioRun run = ScenarioRun::start(env.home(), gridScenario());
    // This has to be an ASSERT, since the loop below indexes states 0 to 5 and must not run on a
    // shorter list.
    ASSERT_EQ(run.states.size(), 6) << run.errors.toStdString();
    EXPECT_FALSE(run.errors.contains("scenario:")) << run.errors.toStdString();

    const struct {
        QString scope;
        int days;
        // Left empty in a row, this is JSON null. A missing key reads as undefined, which isn't
        // equal to null, so the state line has to carry "selected" even when no day is picked.
        QJsonValue first, selected;
        QStringList shown;  // drawn in the snapshot taken with the state line
    } expected[] = {
        {"week", 7, "2026-12-15T00:00:00+01:00", {}, {"15 Dec \u2013 21 Dec", "TUE", "11", "Stand-up", "MON"}},
        {"year", 365, "2026-01-01T00:00:00+01:00", {}, {"2026", "Jan", "\u2013", "Dec", "2"}},
        {"month", 31, "2026-12-01T00:00:00+01:00", {}, {"Dec 2026", "S", "M", "31"}},
        {"month",
         31,
         "2026-12-01T00:00:00+01:00",
         "2026-12-31T00:00:00+01:00",
         {"Thursday 31 December", "1 event", "15\u201316", "Year review"}},
        {"month",
         31,
         "2026-12-01T00:00:00+01:00",
         "2027-01-01T00:00:00+01:00",
         {"Friday 1 January", "1 event", "0:30\u20133", "Party"}},
        {"month", 31, "2026-12-01T00:00:00+01:00", {}, {"Dec 2026", "31"}},
    };
    // Rows 3 and 4 show that stepping forward from 31 December selects 1 January 2027 while the
    // grid stays on December: first and days don't move. Going back then clears the selection and
    // leaves the month as it was.
    for (int i = 0; i < 6; ++i) {
        const QJsonObject calendar = run.states[i]["calendar"].toObject();
        const std::string label = run.states[i]["label"].toString().toStdString();
        EXPECT_EQ(calendar["scope"], expected[i].scope) << label;
        EXPECT_EQ(calendar["days"], expected[i].days) << label;
        EXPECT_EQ(calendar["first"], expected[i].first) << label;
        EXPECT_EQ(calendar["selected"], expected[i].selected) << label;
        const QStringList texts = snapshotTexts(run.out, i);
        for (const auto& text : expected[i].shown)
            EXPECT_TRUE(texts.contains(text)) << label << ": " << text.toStdString();
    }
    // An empty list would pass this too; it means something only because row 3 has already
    // required other texts from the same snapshot.
    EXPECT_FALSE(snapshotTexts(run.out, 3).contains("Week")) << "a picked day hides the scope picker";
}
