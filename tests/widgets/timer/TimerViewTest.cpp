#include "base/Formatters.h"
#include "base/SettingsKeys.h"
#include "island/IslandSnapshots.h"
#include "island/IslandView.h"
#include "model/IslandModel.h"
#include "support/DrawnFrame.h"
#include "support/FixedTextMeasurer.h"
#include "support/ImageChecks.h"
#include "support/TestCards.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "ui/FrameTime.h"
#include "ui/Palette.h"
#include "ui/text/DrawnTexts.h"
#include "widgets/timer/TimerController.h"
#include "widgets/timer/TimerView.h"

#include <gtest/gtest.h>

namespace {

const NotchGeometry kNotch{200, 38, true};

// The hovered island of display 1 on the timer tab, with or without the
// engine behind its buttons.
struct Card : DrawnFrame {
    TestHost env;
    FixedTextMeasurer fixed;
    TestCards cards;
    TestModel model{env};
    TimerController timers{model, {env.clock(), env.defaults(), env.host().sounds()}};
    IslandView view{model, kNotch, 1, cards};

    explicit Card(bool withController = true) {
        if (withController) model.setTimers(&timers);
        model.setSection(IslandSection::timer);
        model.setHoveredDisplay(1);
        model.setIsHovered(true);
        view.sync(now());
    }

    double now() { return FrameTime::now(env.clock()); }
    // Draws the card `seconds` on (the spring settles within one) and keeps what it drew.
    const QImage& draw(double seconds = 1) { return drawFrame(view, env.clock(), seconds); }
    QStringList regions(const QString& prefix) const {
        QStringList names;
        for (const auto& region : view.hits().regions())
            if (region.name.startsWith(prefix)) names.append(region.name);
        return names;
    }
    void tap(const QString& region) {
        const auto* hit = view.hits().named(region);
        ASSERT_NE(hit, nullptr) << region.toStdString();
        ASSERT_TRUE(view.hits().click(hit->rect.center()));
    }
};

}  // namespace

TEST(TimerView, TheDefaultSetterDialsFiveMinutesBesideSevenPresets) {
    Card card;
    card.draw();
    EXPECT_EQ(card.view.size().width(), kNotch.width + 364);
    const QStringList drawn = card.drawn();
    for (const auto* expected : {"Timer", "Alarm", "00", "05", "hr", "min", "sec", "Start"})
        EXPECT_TRUE(drawn.contains(expected)) << expected << " in " << drawn.join(" | ").toStdString();
    EXPECT_EQ(drawn.indexOf("00") < drawn.indexOf("05") && drawn.lastIndexOf("00") > drawn.indexOf("05"), true)
        << "00 05 00, left to right";
    EXPECT_NEAR(card.text("Timer")->opacity, 1, 0.01) << "the selected tab";
    EXPECT_NEAR(card.text("Alarm")->opacity, 0.5, 0.01);
    EXPECT_EQ(card.text("05")->points, 22);
    EXPECT_EQ(card.text("Start")->points, 12);
    EXPECT_NEAR(card.text("Start")->opacity, 1, 0.01);
    EXPECT_EQ(card.regions("timer.preset."),
              (QStringList{"timer.preset.1", "timer.preset.3", "timer.preset.5", "timer.preset.10", "timer.preset.15",
                           "timer.preset.30", "timer.preset.60"}));
    EXPECT_TRUE(drawn.contains("1") && drawn.contains("hr")) << "60 minutes is written 1 hr";
    for (const auto* wheel : {"timer.hours", "timer.minutes", "timer.seconds"})
        for (const auto* part : {"", ".up", ".down"})
            EXPECT_TRUE(card.view.hits().named(QString(wheel) + part)) << wheel << part;
    EXPECT_FALSE(card.view.hits().named("timer.presets")) << "one row needs no scrolling";
}

TEST(TimerView, TheButtonsDriveTheEngineAndDoNothingWithoutOne) {
    {
        Card card;
        card.draw();
        card.tap("timer.preset.5");
        ASSERT_TRUE(card.model.timer());
        EXPECT_EQ(card.model.timer()->total, 300);
        card.draw(1);
        EXPECT_TRUE(card.drawn().contains("4:59")) << card.drawn().join(" | ").toStdString();
        card.tap("timer.pause");
        EXPECT_TRUE(card.model.timer()->paused);
        card.tap("timer.close");
        EXPECT_FALSE(card.model.timer());
    }
    {
        Card card(false);
        card.draw();
        for (const auto* button : {"timer.preset.5", "timer.start", "timer.tab.alarm"}) card.tap(button);
        EXPECT_FALSE(card.model.timer()) << "no engine: the buttons start nothing";
        EXPECT_EQ(Settings::timerMode.read(card.env.defaults(), ""), "alarm") << "the tabs are the card's own";
    }
}

TEST(TimerView, StartIsDimAndInertForANilLength) {
    Card card;
    Settings::timerCustom.write(card.env.defaults(), 0);
    card.draw();
    ASSERT_TRUE(card.text("Start"));
    EXPECT_NEAR(card.text("Start")->opacity, 0.4, 0.01);
    card.tap("timer.start");
    EXPECT_FALSE(card.model.timer());
    Settings::timerCustom.write(card.env.defaults(), 90);
    card.draw();
    card.tap("timer.start");
    ASSERT_TRUE(card.model.timer());
    EXPECT_EQ(card.model.timer()->total, 90);
    EXPECT_EQ(card.env.logMessages().last(), "timer: started 1.5 min");
}

TEST(TimerView, WheelsStepTheDialledLength) {
    using W = TimerView::Wheel;
    const auto hms = [](qint64 h, qint64 m, qint64 s) { return h * 3600 + m * 60 + s; };
    const struct {
        qint64 from;
        W wheel;
        int step;
        qint64 to;
    } cases[] = {
        {hms(23, 0, 0), W::hours, 1, hms(23, 0, 0)},  {hms(0, 5, 0), W::hours, -1, hms(0, 5, 0)},
        {hms(1, 59, 0), W::minutes, 1, hms(1, 0, 0)}, {hms(0, 0, 0), W::minutes, -1, hms(0, 59, 0)},
        {hms(0, 0, 55), W::seconds, 1, hms(0, 0, 0)}, {hms(0, 0, 0), W::seconds, -1, hms(0, 0, 55)},
        {hms(0, 0, 3), W::seconds, 1, hms(0, 0, 8)},  {hms(2, 30, 10), W::hours, 1, hms(3, 30, 10)},
    };
    for (const auto& c : cases) EXPECT_EQ(TimerView::stepped(c.from, c.wheel, c.step), c.to) << c.from;

    // On the card: an arrow and a scroll over the digits.
    Card card;
    card.draw();
    card.tap("timer.hours.up");
    EXPECT_EQ(Settings::timerCustom.read(card.env.defaults(), 0), hms(1, 5, 0));
    card.draw();
    const auto* minutes = card.view.hits().named("timer.minutes");
    ASSERT_TRUE(minutes);
    EXPECT_TRUE(card.view.hits().scroll(minutes->rect.center(), {ScrollInput::Phase::changed, false, -60, true}));
    EXPECT_EQ(Settings::timerCustom.read(card.env.defaults(), 0), hms(1, 6, 0))
        << "two steps from one scroll count once until the card redraws";
}

TEST(TimerView, TheAlarmSetterFollowsTheClockStyle) {
    const struct {
        const char* style;
        qint64 hour;
        QStringList shown;  // hour, then AM/PM when drawn
        qint64 afterAmPm;
    } cases[] = {
        {"24", 7, {"07"}, -1},       {"12", 7, {"7", "AM"}, 19},   {"12", 12, {"12", "PM"}, 0},
        {"12", 0, {"12", "AM"}, 12}, {"12", 23, {"11", "PM"}, 11},
    };
    for (const auto& c : cases) {
        Card card;
        Settings::timerMode.write(card.env.defaults(), QStringLiteral("alarm"));
        Settings::clockStyle.write(card.env.defaults(), QString(c.style));
        Settings::alarmHour.write(card.env.defaults(), c.hour);
        card.draw();
        const QStringList drawn = card.drawn();
        EXPECT_TRUE(drawn.contains(c.shown[0]) && drawn.contains(":") && drawn.contains("00") && drawn.contains("Set"))
            << c.style << " " << c.hour << ": " << drawn.join(" | ").toStdString();
        EXPECT_FALSE(card.view.hits().named("timer.preset.5")) << "no presets for the alarm";
        const auto* ampm = card.view.hits().named("alarm.ampm");
        EXPECT_EQ(ampm != nullptr, c.shown.size() > 1) << c.style;
        if (!ampm) continue;
        EXPECT_TRUE(drawn.contains(c.shown[1])) << c.hour;
        card.tap("alarm.ampm");
        EXPECT_EQ(Settings::alarmHour.read(card.env.defaults(), -1), c.afterAmPm);
    }
}

TEST(TimerView, SetBringsAStoredTimeIntoTheDayBeforeSettingTheAlarm) {
    Card card;
    Formatters::setTimeZone("Europe/Berlin");
    Settings::timerMode.write(card.env.defaults(), QStringLiteral("alarm"));
    Settings::alarmHour.write(card.env.defaults(), 30);
    Settings::alarmMinute.write(card.env.defaults(), -5);
    card.draw();
    card.tap("alarm.hour.up");
    EXPECT_EQ(Settings::alarmHour.read(card.env.defaults(), -1), 7) << "a step wraps it too";
    Settings::alarmHour.write(card.env.defaults(), 30);
    card.draw();
    card.tap("alarm.set");
    EXPECT_EQ(Settings::alarmHour.read(card.env.defaults(), -1), 6);
    EXPECT_EQ(Settings::alarmMinute.read(card.env.defaults(), -1), 55);
    ASSERT_TRUE(card.model.timer());
    EXPECT_TRUE(card.model.timer()->isAlarm);
    EXPECT_GT(card.model.timer()->total, 60) << "a real alarm, not the one-minute fallback";
    EXPECT_EQ(card.model.timer()->ends.toTimeZone(QTimeZone("Europe/Berlin")).time(), QTime(6, 55));
}

TEST(TimerView, AFinishedTimerShowsAFullAccentBarAndOnlyTheCloseButton) {
    Card card;
    card.model.setIsHovered(false);
    card.model.setTimer(IslandTimer{card.env.clock().now().addSecs(-2), 60, std::nullopt, false});
    card.model.setTimerRang(true);
    const QImage& image = card.draw();
    EXPECT_TRUE(card.text("Time's up"));
    EXPECT_EQ(card.text("Time's up")->points, 17);
    EXPECT_TRUE(card.view.hits().named("timer.close"));
    EXPECT_FALSE(card.view.hits().named("timer.pause"));
    const QRectF close = card.view.hits().named("timer.close")->rect;
    const int barY = int(close.bottom() + 8 + 2);
    const QRect bar(int(close.right()) - 300, barY, 300 - 4, 1);
    EXPECT_EQ(ImageChecks::count(
                  image, [](const QColor& c) { return ImageChecks::near(c, Palette::accent(), 12); }, bar),
              bar.width())
        << "the bar is full and in the accent colour";
    EXPECT_EQ(TimerView::redrawInterval(*card.view.content().as<IslandContent::Timer>(), card.now()), 0)
        << "a finished card stands still";
}

TEST(TimerView, ARunningAlarmShowsItsSymbolAndAPausedCardStandsStill) {
    Card card;
    card.timers.alarm(9, 0);
    card.draw();
    const IslandContent shown = card.view.content();
    const auto* content = shown.as<IslandContent::Timer>();
    ASSERT_TRUE(content && content->timer);
    EXPECT_EQ(TimerView::redrawInterval(*content, card.now()), 0.5);
    EXPECT_TRUE(card.drawn().contains(content->timer->label(card.env.clock().now())));
    // The settled island draws no whole frames: the countdown's slot alone is
    // repainted, at the card's own pace.
    const QSizeF panel(IslandSnapshots::kPanelSize);
    EXPECT_EQ(card.view.frameInterval(card.now()), 0);
    const auto moving = card.view.motions(panel, card.now());
    ASSERT_EQ(moving.size(), 1u);
    EXPECT_EQ(moving[0].interval, 0.5);
    EXPECT_TRUE(card.view.islandRect(panel, card.now()).contains(moving[0].rect));

    card.timers.togglePause();
    const QImage before = card.draw();
    const QStringList textsBefore = card.drawn();
    const QImage after = card.draw(5);
    ASSERT_FALSE(before.isNull());
    EXPECT_EQ(card.drawn(), textsBefore);
    EXPECT_TRUE(before == after) << "a paused card is the same picture five seconds on";
    EXPECT_TRUE(card.view.motions(panel, card.now()).empty());
    EXPECT_EQ(TimerView::redrawInterval(*card.view.content().as<IslandContent::Timer>(), card.now()), 0);
}

TEST(TimerView, EightPresetsMakeASecondRowReachedByScrolling) {
    Card card;
    Settings::timerPresets.write(card.env.defaults(), QVariantList{1, 2, 3, 5, 10, 15, 20, 25});
    card.draw();
    EXPECT_EQ(card.regions("timer.preset.").size(), 7) << "the second row is out of sight";
    const auto* strip = card.view.hits().named("timer.presets");
    ASSERT_TRUE(strip);
    card.view.hits().scroll(strip->rect.center(), {ScrollInput::Phase::changed, false, -48, true});
    card.draw();
    EXPECT_TRUE(card.regions("timer.preset.").contains("timer.preset.25"));
    EXPECT_FALSE(card.regions("timer.preset.").contains("timer.preset.1"));
}
