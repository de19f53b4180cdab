#include "base/EnumText.h"
#include "base/SettingsKeys.h"
#include "calendar/views/CalendarGridView.h"
#include "model/calendar/CalendarControl.h"
#include "support/FixedLocale.h"
#include "support/FixedTextMeasurer.h"
#include "ui/Palette.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Records every call the grid makes, with its date as the day in Berlin.
class RecordingCalendar final : public CalendarControl {
public:
    void setScope(CalendarScope scope) override { calls.append("setScope " + enumText(scope)); }
    void select(const QDateTime& date) override { calls.append("select " + day(date)); }
    void openMonth(const QDateTime& date) override { calls.append("openMonth " + day(date)); }
    void step(int n) override { calls.append("step " + QString::number(n)); }

    static QString day(const QDateTime& date) {
        return date.toTimeZone(QTimeZone("Europe/Berlin")).date().toString(Qt::ISODate);
    }
    QStringList calls;
};

// The grid laid out in en_US, Berlin time, with every character 0.5 × the
// font's size wide (a 9-point character is 4.5 points), on an island 655
// points wide: its week columns are 83.29 points, their chips 73.29, so a
// 9-point line holds 16 characters. Today is Tuesday 15 December 2026.
// Times on the 24-hour clock unless a test says otherwise.
class CalendarGridLayoutTest : public FixedLocaleTest {
protected:
    void SetUp() override {
        FixedLocaleTest::SetUp();
        Settings::clockStyle.write(env.defaults(), QString("24"));
    }

    const QTimeZone berlin{"Europe/Berlin"};
    const QDateTime now{QDate(2026, 12, 15), QTime(10, 0), berlin};
    const QRectF slot{20, 40, 655, 200};
    FixedTextMeasurer fonts;
    RecordingCalendar calendar;

    AgendaEvent timed(const QString& title, QTime start = QTime(9, 0), int minutes = 90) const {
        const QDateTime begin(QDate(2026, 12, 15), start, berlin);
        return {title, title, begin, begin.addSecs(minutes * 60), false, std::nullopt, std::nullopt};
    }
    AgendaEvent allDay(const QString& title) const {
        AgendaEvent e = timed(title);
        e.isAllDay = true;
        return e;
    }
    AgendaDay on(QDate date, QList<AgendaEvent> events = {}) const {
        return {date.startOfDay(berlin), std::move(events)};
    }
    QList<AgendaDay> span(QDate first, QDate last) const {
        QList<AgendaDay> days;
        for (QDate d = first; d <= last; d = d.addDays(1)) days.append(on(d));
        return days;
    }
    QList<AgendaDay> week() const { return span(QDate(2026, 12, 14), QDate(2026, 12, 20)); }

    CalendarGridFrame frame(CalendarScope scope, QList<AgendaDay> days, std::optional<AgendaDay> selected = {},
                            CalendarControl* controller = nullptr) {
        const CalendarGridView view({std::move(days), std::move(selected), scope}, controller,
                                    [this] { calendar.calls.append("clear"); });
        return view.layout(slot, now, env.defaults());
    }

    // Every text drawn of that whole text, in drawing order.
    static QList<CalendarGridFrame::Text> textsOf(const CalendarGridFrame& f, const QString& full) {
        QList<CalendarGridFrame::Text> found;
        for (const auto& t : f.texts)
            if (t.full == full) found.append(t);
        return found;
    }
    static QStringList shown(const CalendarGridFrame& f) {
        QStringList list;
        for (const auto& t : f.texts) list.append(t.text);
        return list;
    }
};

// Fourteen four-letter words, 5 lines at 16 characters a line.
QString longTitle(const QString& first) {
    return first + " bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn";
}

}  // namespace

TEST_F(CalendarGridLayoutTest, HeadingFollowsTheScopeAndIsEmptyWithoutDays) {
    const struct {
        CalendarScope scope;
        QList<AgendaDay> days;
        QString heading;
    } cases[] = {
        {CalendarScope::week, week(), QString::fromUtf8("14 Dec \u2013 20 Dec")},
        {CalendarScope::week, span(QDate(2026, 12, 28), QDate(2027, 1, 3)), QString::fromUtf8("28 Dec \u2013 3 Jan")},
        {CalendarScope::month, span(QDate(2026, 12, 1), QDate(2026, 12, 31)), "Dec 2026"},
        {CalendarScope::year, span(QDate(2026, 1, 1), QDate(2026, 12, 31)), "2026"},
        {CalendarScope::week, {}, ""},
        {CalendarScope::month, {}, ""},
        {CalendarScope::year, {}, ""},
    };
    for (const auto& c : cases) {
        const QString what = enumText(c.scope) + " " + c.heading;
        EXPECT_EQ(CalendarGridView::heading(c.scope, c.days), c.heading) << what.toStdString();
        const auto f = frame(c.scope, c.days);
        // Between the two step chevrons, dimmed.
        const QRectF back = f.region("calendar.step.back")->rect;
        const QRectF forward = f.region("calendar.step.forward")->rect;
        EXPECT_DOUBLE_EQ(forward.right(), slot.right() - 18) << what.toStdString();
        if (c.heading.isEmpty()) continue;
        const auto* heading = f.text(c.heading);
        ASSERT_TRUE(heading) << what.toStdString();
        EXPECT_DOUBLE_EQ(heading->opacity, 0.4);
        EXPECT_GE(heading->rect.left(), back.right());
        EXPECT_LE(heading->rect.right(), forward.left());
    }
}

TEST_F(CalendarGridLayoutTest, SelectedSegmentIsBlackOnTheTextCapsule) {
    const auto f = frame(CalendarScope::month, {});
    for (const QString label : {"Week", "Month", "Year"}) {
        const auto* text = f.text(label);
        ASSERT_TRUE(text) << label.toStdString();
        const bool selected = label == "Month";
        EXPECT_EQ(text->colour, selected ? QColor(Qt::black) : Palette::text()) << label.toStdString();
        EXPECT_DOUBLE_EQ(text->opacity, selected ? 1 : 0.5) << label.toStdString();
    }
    const auto capsules = std::count_if(f.fills.begin(), f.fills.end(), [](const auto& fill) {
        return fill.colour == Palette::text() && fill.rect.height() == 17;
    });
    EXPECT_EQ(capsules, 1);
    EXPECT_EQ(f.region("calendar.scope.month")->rect.height(), 17);
}

TEST_F(CalendarGridLayoutTest, DayHeaderCountsEventsAndListsThem) {
    const struct {
        QList<AgendaEvent> events;
        QString count;
        QStringList list;
    } cases[] = {
        {{}, "", {"Nothing on"}},
        {{timed("Stand-up")}, "1 event", {"9\u201310:30", "Stand-up"}},
        {{allDay("Holiday"), timed("Lunch", QTime(12, 0), 60)},
         "2 events",
         {"all day", "Holiday", "12\u201313", "Lunch"}},
    };
    for (const auto& c : cases) {
        const auto f = frame(CalendarScope::week, week(), on(QDate(2026, 12, 15), c.events));
        EXPECT_FALSE(f.text("Week")) << "a picked day hides the top row";
        EXPECT_FALSE(f.region("calendar.scope.week"));
        ASSERT_TRUE(f.text("Tuesday 15 December"));
        EXPECT_EQ(f.text("Tuesday 15 December")->weight, QFont::DemiBold);
        QStringList body = shown(f);
        body.removeAll("Tuesday 15 December");
        if (!c.count.isEmpty()) {
            EXPECT_EQ(body.takeAt(0), c.count);
        }
        EXPECT_EQ(body, c.list);
        EXPECT_DOUBLE_EQ(f.height, 24 + 20.0 * std::max<qsizetype>(1, c.events.size()));
    }
}

TEST_F(CalendarGridLayoutTest, TimeRangeFollowsTheClockChoice) {
    const struct {
        const char* clock;
        AgendaEvent event;
        QString range;
    } cases[] = {
        {"24", timed("a", QTime(9, 0), 90), QString::fromUtf8("9\u201310:30")},
        {"12", timed("a", QTime(9, 0), 90), QString::fromUtf8("9 AM\u201310:30 AM")},
        {"12", timed("a", QTime(11, 45), 30), QString::fromUtf8("11:45 AM\u201312:15 PM")},
        {"24", allDay("a"), "all day"},
    };
    for (const auto& c : cases) {
        Settings::clockStyle.write(env.defaults(), QString(c.clock));
        EXPECT_EQ(CalendarGridView::timeRange(c.event, env.defaults()), c.range) << c.clock;
    }
    // The list keeps the range in its 74-point box and cuts a long title.
    Settings::clockStyle.write(env.defaults(), QString("12"));
    const QString title(120, 'x');
    const auto f = frame(CalendarScope::week, {}, on(QDate(2026, 12, 15), {timed(title)}));
    EXPECT_EQ(f.text(QString::fromUtf8("9 AM\u201310:30 AM"))->rect.width(), 74);
    const auto* cut = f.text(title);
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->text.endsWith(QChar(0x2026)));
    EXPECT_LE(cut->rect.right(), slot.right() - 18);
}

TEST_F(CalendarGridLayoutTest, WeekColumnShowsThreeChipsThenCountsTheRest) {
    const struct {
        int events;
        QString last;  // the column's last text
    } cases[] = {{0, QString::fromUtf8("\u2014")}, {3, "c2"}, {4, "+1 more"}, {9, "+6 more"}};
    for (const auto& c : cases) {
        QList<AgendaEvent> events;
        for (int i = 0; i < c.events; ++i) events.append(allDay("c" + QString::number(i)));
        auto days = week();
        days[2].events = events;
        const auto f = frame(CalendarScope::week, days);
        const QRectF column = f.region("calendar.day.2026-12-16")->rect;
        QStringList inColumn;
        for (const auto& t : f.texts)
            if (column.contains(t.rect.center())) inColumn.append(t.text);
        ASSERT_FALSE(inColumn.isEmpty());
        EXPECT_EQ(inColumn.mid(0, 2), (QStringList{"WED", "16"})) << c.events;
        EXPECT_EQ(inColumn.last(), c.last) << c.events;
        EXPECT_EQ(inColumn.size(), 2 + std::min(c.events, 3) + (c.events == 0 || c.events > 3 ? 1 : 0)) << c.events;
    }
}

TEST_F(CalendarGridLayoutTest, ChipTitlesTakeAtMostTheirLineLimit) {
    const struct {
        const char* what;
        QList<AgendaEvent> events;
        QList<int> titleLines;  // per event
        bool timeRow;
    } cases[] = {
        {"a lone all-day event wraps to 3", {allDay(longTitle("a"))}, {3}, false},
        {"a lone timed event: its time and 3", {timed(longTitle("a"))}, {3}, true},
        {"two events: 2 each", {allDay(longTitle("a")), allDay(longTitle("b"))}, {2, 2}, false},
        {"three events: 1 each",
         {allDay(longTitle("a")), allDay(longTitle("b")), allDay(longTitle("c"))},
         {1, 1, 1},
         false},
        {"a short title: 1", {allDay("Gym")}, {1}, false},
    };
    for (const auto& c : cases) {
        auto days = week();
        days[0].events = c.events;
        const auto f = frame(CalendarScope::week, days);
        for (qsizetype i = 0; i < c.events.size(); ++i) {
            const auto lines = textsOf(f, c.events[i].title);
            ASSERT_EQ(lines.size(), c.titleLines[i]) << c.what;
            for (const auto& line : lines) EXPECT_LE(line.rect.width(), 73.3) << c.what;
            if (c.events[i].title.size() > 16) {
                EXPECT_TRUE(lines.last().text.endsWith(QChar(0x2026))) << c.what << ": cut on its last line";
            }
            if (lines.size() > 1) {
                EXPECT_EQ(lines[0].text, c.events[i].title.left(16)) << c.what << ": wrapped at a space";
            }
        }
        EXPECT_EQ(bool(f.text("9")), c.timeRow) << c.what;
    }
}

TEST_F(CalendarGridLayoutTest, WeekLayoutIsAsTallAsTheRuleSizingThePanel) {
    const QList<QList<AgendaEvent>> busy[] = {
        {},
        {{timed("Gym")}},
        {{timed(longTitle("a"))}, {allDay("Holiday"), timed(longTitle("b"))}},
        {{timed("1"), timed("2"), timed("3"), timed("4"), timed("5")}, {allDay(longTitle("a"))}},
        {{allDay(longTitle("a")), allDay(longTitle("b")), timed(longTitle("c")), timed("d")},
         {timed(longTitle("e")), timed(longTitle("f"))}},
    };
    for (const auto& slotWidth : {655.0, 420.0}) {
        for (const auto& columns : busy) {
            auto days = week();
            for (qsizetype i = 0; i < columns.size(); ++i) days[i * 3].events = columns[i];
            const CalendarGridView view({days, std::nullopt, CalendarScope::week}, nullptr, {});
            const auto f = view.layout(QRectF(0, 30, slotWidth, 100), now, env.defaults());
            EXPECT_DOUBLE_EQ(f.height, CalendarGridView::weekHeight(days, slotWidth))
                << slotWidth << " wide, " << columns.size() << " busy days";
        }
    }
}

TEST_F(CalendarGridLayoutTest, MonthCellsMarkTodayAndEventsAndLeaveBlanksInert) {
    auto days = span(QDate(2026, 12, 1), QDate(2026, 12, 31));
    days[2].events = {timed("a")};   // the 3rd
    days[14].events = {timed("b")};  // today, the 15th
    const auto f = frame(CalendarScope::month, days, {}, &calendar);

    // 31 day cells in five rows; Tuesday the 1st has two blanks before it.
    int dayRegions = 0;
    QList<double> rowTops;
    for (const auto& region : f.regions)
        if (region.name.startsWith("calendar.day.")) {
            ++dayRegions;
            if (!rowTops.contains(region.rect.top())) rowTops.append(region.rect.top());
        }
    EXPECT_EQ(dayRegions, 31);
    EXPECT_EQ(rowTops.size(), 5);
    const QRectF first = f.region("calendar.day.2026-12-01")->rect;
    const double gridLeft = slot.center().x() - 125;
    EXPECT_NEAR(first.left(), gridLeft + 2 * 250.0 / 7, 1e-9);

    const auto circle = [&f](const QRectF& cell, double size) {
        for (const auto& fill : f.fills)
            if (fill.shape == CalendarGridFrame::Fill::Shape::ellipse && fill.rect.width() == size &&
                cell.contains(fill.rect.center()))
                return &fill;
        return static_cast<const CalendarGridFrame::Fill*>(nullptr);
    };
    const struct {
        int day;
        bool today, dot;
    } cases[] = {{15, true, true}, {3, false, true}, {4, false, false}};
    for (const auto& c : cases) {
        const QRectF cell = f.region(QString("calendar.day.2026-12-%1").arg(c.day, 2, 10, QChar('0')))->rect;
        EXPECT_EQ(bool(circle(cell, 17)), c.today) << c.day;
        const auto* dot = circle(cell, 2.5);
        ASSERT_EQ(bool(dot), c.dot) << c.day;
        if (dot) {
            EXPECT_DOUBLE_EQ(dot->rect.center().y(), cell.center().y() + 8);
        }
        const auto* number = [&] {
            for (const auto& t : f.texts)
                if (t.text == QString::number(c.day) && t.rect == cell) return &t;
            return static_cast<const CalendarGridFrame::Text*>(nullptr);
        }();
        ASSERT_TRUE(number) << c.day;
        EXPECT_EQ(number->weight, c.today ? QFont::Bold : QFont::Normal) << c.day;
        EXPECT_DOUBLE_EQ(number->opacity, c.today ? 1 : 0.7) << c.day;
    }
    // A click on a blank cell (before the 1st) meets nothing of the grid.
    const QPointF blank(gridLeft + 250.0 / 14, first.center().y());
    for (const auto& region : f.regions) EXPECT_FALSE(region.rect.contains(blank)) << region.name.toStdString();
}

TEST_F(CalendarGridLayoutTest, YearCellsCountTheirMonthAndEmphasiseTodays) {
    auto days = span(QDate(2026, 1, 1), QDate(2026, 12, 31));
    days[0].events = {timed("a"), timed("b")};  // January
    days[360].events = {timed("c")};            // December, today's month
    const auto f = frame(CalendarScope::year, days);
    const struct {
        int month;
        QString label, count;
        bool current;
    } cases[] = {{1, "Jan", "2", false}, {6, "Jun", QString::fromUtf8("\u2013"), false}, {12, "Dec", "1", true}};
    for (const auto& c : cases) {
        const QRectF cell = f.region("calendar.month." + QString::number(c.month))->rect;
        EXPECT_EQ(cell.height(), 22);
        const CalendarGridFrame::Text* label = nullptr;
        const CalendarGridFrame::Text* count = nullptr;
        for (const auto& t : f.texts)
            if (cell.contains(t.rect.center())) (t.text == c.label ? label : count) = &t;
        ASSERT_TRUE(label && count) << c.month;
        EXPECT_EQ(count->text, c.count);
        EXPECT_DOUBLE_EQ(count->opacity, c.count == "\u2013" ? 0.25 : 0.55) << c.month;
        EXPECT_EQ(label->weight, c.current ? QFont::Bold : QFont::Normal) << c.month;
        EXPECT_DOUBLE_EQ(label->opacity, c.current ? 1 : 0.6) << c.month;
        const auto background =
            std::find_if(f.fills.begin(), f.fills.end(), [&cell](const auto& fill) { return fill.rect == cell; });
        ASSERT_NE(background, f.fills.end());
        EXPECT_DOUBLE_EQ(background->opacity, c.current ? 0.14 : 0.05) << c.month;
    }
}

TEST_F(CalendarGridLayoutTest, ClicksReachTheControllerAsTheControlsSay) {
    const auto run = [](const CalendarGridFrame& f, const QString& name) {
        const auto* region = f.region(name);
        ASSERT_TRUE(region) << name.toStdString();
        if (region->action) region->action();
    };
    const struct {
        CalendarScope scope;
        QList<AgendaDay> days;
        std::optional<AgendaDay> selected;
        QString region;
        QString call;
    } cases[] = {
        {CalendarScope::week, week(), {}, "calendar.scope.year", "setScope year"},
        {CalendarScope::week, week(), {}, "calendar.step.back", "step -1"},
        {CalendarScope::month, {}, {}, "calendar.step.forward", "step 1"},
        {CalendarScope::week, week(), {}, "calendar.day.2026-12-17", "select 2026-12-17"},
        {CalendarScope::month,
         span(QDate(2026, 12, 1), QDate(2026, 12, 31)),
         {},
         "calendar.day.2026-12-31",
         "select 2026-12-31"},
        {CalendarScope::week, week(), on(QDate(2026, 12, 31)), "calendar.back", "clear"},
        {CalendarScope::week, week(), on(QDate(2026, 12, 31)), "calendar.dayStep.forward", "select 2027-01-01"},
        {CalendarScope::week, week(), on(QDate(2027, 1, 1)), "calendar.dayStep.back", "select 2026-12-31"},
        {CalendarScope::year,
         span(QDate(2026, 1, 1), QDate(2026, 12, 31)),
         {},
         "calendar.month.1",
         "openMonth 2026-01-01"},
        {CalendarScope::year,
         span(QDate(2026, 1, 1), QDate(2026, 12, 31)),
         {},
         "calendar.month.10",
         "openMonth 2026-10-01"},
    };
    for (const auto& c : cases) {
        calendar.calls.clear();
        run(frame(c.scope, c.days, c.selected, &calendar), c.region);
        EXPECT_EQ(calendar.calls, QStringList{c.call}) << c.region.toStdString();
    }

    // A year without days opens nothing.
    calendar.calls.clear();
    const auto empty = frame(CalendarScope::year, {}, {}, &calendar);
    for (int month = 1; month <= 12; ++month) run(empty, "calendar.month." + QString::number(month));
    EXPECT_TRUE(calendar.calls.isEmpty());

    // Without a controller nothing reaches anyone, the back button included.
    for (const auto& c : cases) {
        const auto f = frame(c.scope, c.days, c.selected, nullptr);
        for (const auto& region : f.regions)
            if (region.action) region.action();
    }
    EXPECT_TRUE(calendar.calls.isEmpty()) << calendar.calls.join(", ").toStdString();
}
