/*
 * Tests how the model turns its state into one shown content, through content(hovered), and the
 * steps beneath it: sections() lists the offered tabs, shownSection() picks one of them from the
 * stored choice, and imminent() finds the announced meeting. The answers are worked out from the
 * model and the settings at the moment of the call, so a test sets state and then asks. Two
 * ladders start with nearly everything set and change it step by step, which proves the order of
 * the rules. Tables with a fresh host and model per row cover single tabs and edge cases.
 */
#include "base/SettingsKeys.h"
#include "model/IslandModel.h"
#include "platform/screens/Screens.h"
#include "platform/session/ScreenLock.h"
#include "support/TestHost.h"
#include "support/TestModel.h"

#include <functional>

#include <gtest/gtest.h>

// How the island picks the one thing it shows: the tabs offered, the tab
// shown, the meeting announced and the content rule with its order.

namespace {

using S = IslandSection;

// Carries two fields that plainScreen() leaves at their defaults, the top safe area and the
// built-in flag; with them the mirror tab is offered.
ScreenInfo notchedScreen() {
    ScreenInfo s;
    s.displayID = 1;
    s.frame = QRectF(0, 0, 1512, 982);
    s.safeAreaTop = 32;
    s.isBuiltIn = true;
    return s;
}

ScreenInfo plainScreen() {
    ScreenInfo s;
    s.displayID = 2;
    s.frame = QRectF(0, 0, 1920, 1080);
    return s;
}

// Built from constants, with position, duration and anchor left at their defaults, so a track set
// on a model equals another one made for the expected content.
NowPlaying track(bool playing = true) {
    NowPlaying t;
    t.trackID = "spotify:track:1";
    t.title = "Song";
    t.artist = "Band";
    t.isPlaying = playing;
    return t;
}

// Meetings share one time slot, 10:00 to 10:30, and differ by id and title, so the tests pick
// between them by id, not by time.
AgendaEvent meeting(const QString& id) {
    AgendaEvent e;
    e.id = id;
    e.title = "Meeting " + id;
    e.start = QDateTime(QDate(2026, 3, 2), QTime(10, 0));
    e.end = e.start.addSecs(1800);
    return e;
}

// Lines start one second apart from 0. A count of 0 gives lyrics that exist but have no lines,
// which is a different case from having no lyrics.
Lyrics lyrics(bool synced, int lines) {
    QList<LyricLine> list;
    for (int i = 0; i < lines; ++i) list.append(LyricLine{double(i), QString("line %1").arg(i), 0, {}});
    return Lyrics::make(list, synced, "test");
}

const BatteryReading kBuds{"Buds", 80, 75, 60};
// A reading without any level is still a reading: in the unhovered ladder it wins over kBuds.
const BatteryReading kWired{"Headphones", std::nullopt, std::nullopt, std::nullopt};
const LevelHUD kVolume{LevelHUD::Kind::volume, 0.5f, false, std::nullopt};
const PowerReading kCharging{0.4, true, true, 90};
const IslandTimer kTimer{QDateTime(QDate(2026, 3, 2), QTime(10, 5)), 300, std::nullopt, false};
const AgendaDay kToday{QDateTime(QDate(2026, 3, 2), QTime(0, 0)), {}};

// The island shows exactly the first matching content.
std::string describe(const IslandContent& content) { return content.name().toStdString(); }

}  // namespace

// The order is fixed: music, files, calendar, timer, mirror, clipboard, notifications. A tab whose
// condition fails drops out and the rest keep their order; files and timer are in every row.
TEST(IslandSections, OfferedInDisplayOrder) {
    const struct {
        const char* what;
        std::function<void(TestHost&, IslandModel&)> setUp;
        QList<S> expected;
    } cases[] = {
        {"nothing: files and timer, notifications on by default",
         [](TestHost&, IslandModel&) {},
         {S::files, S::timer, S::notifications}},
        {"notifications widget off",
         [](TestHost& env, IslandModel&) { env.defaults().set(Settings::notificationsWidget.text(), false); },
         {S::files, S::timer}},
        {"music while a track is known",
         [](TestHost& env, IslandModel& m) {
             env.defaults().set(Settings::notificationsWidget.text(), false);
             // A paused track is enough: the tab depends on a track being known, not on it
             // playing.
             m.setNowPlaying(track(false));
         },
         {S::music, S::files, S::timer}},
        {"calendar needs the setting and events",
         [](TestHost& env, IslandModel& m) {
             env.defaults().set(Settings::notificationsWidget.text(), false);
             env.defaults().set(Settings::showCalendar.text(), true);
             m.setAgenda({meeting("a")});
         },
         {S::files, S::calendar, S::timer}},
        {"calendar on without events",
         [](TestHost& env, IslandModel&) {
             env.defaults().set(Settings::notificationsWidget.text(), false);
             env.defaults().set(Settings::showCalendar.text(), true);
         },
         {S::files, S::timer}},
        {"events without the setting",
         [](TestHost& env, IslandModel& m) {
             env.defaults().set(Settings::notificationsWidget.text(), false);
             m.setAgenda({meeting("a")});
         },
         {S::files, S::timer}},
        {"a Boolean only: \"true\" as text is off",
         [](TestHost& env, IslandModel& m) {
             env.defaults().set(Settings::notificationsWidget.text(), false);
             // The agenda has an event, so the calendar is missing because of the setting's type
             // and not for want of events. The number 1 likewise does not switch the clipboard on.
             env.defaults().set(Settings::showCalendar.text(), QString("true"));
             env.defaults().set(Settings::clipboardHistory.text(), 1);
             m.setAgenda({meeting("a")});
         },
         {S::files, S::timer}},
        {"mirror on a notched screen",
         [](TestHost& env, IslandModel&) {
             env.defaults().set(Settings::notificationsWidget.text(), false);
             // The plain screen comes first, so the notched one has to be found although it is not
             // the first in the list.
             env.host().screens().setScreens({plainScreen(), notchedScreen()});
         },
         {S::files, S::timer, S::mirror}},
        {"mirror with the iPhone camera",
         [](TestHost& env, IslandModel&) {
             env.defaults().set(Settings::notificationsWidget.text(), false);
             // The setting offers the mirror without this row setting up a notched screen.
             env.defaults().set(Settings::useIPhoneCamera.text(), true);
         },
         {S::files, S::timer, S::mirror}},
        {"everything",
         [](TestHost& env, IslandModel& m) {
             env.host().screens().setScreens({notchedScreen()});
             env.defaults().set(Settings::showCalendar.text(), true);
             env.defaults().set(Settings::clipboardHistory.text(), true);
             m.setAgenda({meeting("a")});
             m.setNowPlaying(track());
         },
         {S::music, S::files, S::calendar, S::timer, S::mirror, S::clipboard, S::notifications}},
    };
    // A host per row keeps settings from leaking into the next row. setUp runs after the model
    // exists, so settings written there count only because sections() reads them when it is
    // called, not when the model is built.
    for (const auto& c : cases) {
        TestHost env;
        TestModel model(env);
        c.setUp(env, model);
        EXPECT_EQ(model.sections(), c.expected) << c.what;
    }
}

TEST(IslandSections, ShownSectionFallsBackAndReturns) {
    TestHost env;
    env.defaults().set(Settings::showCalendar.text(), true);
    TestModel model(env);
    // section() is the stored choice and starts as music. shownSection() is derived from it and
    // gives the first offered tab when the choice is not offered; falling back does not overwrite
    // the choice.
    EXPECT_EQ(model.section(), S::music);
    EXPECT_EQ(model.shownSection(), S::files) << "music is chosen but not offered";

    model.setSection(S::calendar);
    EXPECT_EQ(model.shownSection(), S::files) << "no events, no calendar tab";
    model.setAgenda({meeting("a")});
    EXPECT_EQ(model.shownSection(), S::calendar);

    model.setNowPlaying(track());
    // Emptying the agenda withdraws the calendar tab. With a track now known the list begins with
    // music, so the fallback is music and no longer files.
    model.setAgenda({});
    EXPECT_EQ(model.shownSection(), S::music) << "the first tab offered";
    EXPECT_EQ(model.section(), S::calendar) << "the choice is kept";
    model.setAgenda({meeting("b")});
    EXPECT_EQ(model.shownSection(), S::calendar) << "and returns once its tab is back";

    // Chosen before it is offered: the clipboard setting is still unset, so the choice waits and
    // takes effect once the setting is true.
    model.setSection(S::clipboard);
    EXPECT_EQ(model.shownSection(), S::music);
    env.defaults().set(Settings::clipboardHistory.text(), true);
    EXPECT_EQ(model.shownSection(), S::clipboard) << "a setting takes effect at the next read";
}

// The meeting is looked up by id: the announced id must be in the agenda and must differ from the
// joined one. With a and b in the agenda, announcing b finds it, announcing z finds nothing, and
// announcing a after joining a finds nothing.
TEST(IslandImminent, FindsTheAnnouncedEventUnlessJoined) {
    TestHost env;
    TestModel model(env);
    model.setAgenda({meeting("a"), meeting("b")});
    EXPECT_FALSE(model.imminent()) << "nothing announced";

    model.setEventPopup(QString("b"));
    ASSERT_TRUE(model.imminent());
    EXPECT_EQ(*model.imminent(), meeting("b"));

    model.setEventPopup(QString("z"));
    EXPECT_FALSE(model.imminent()) << "not in the agenda";

    model.setEventPopup(QString("a"));
    model.setJoinedEvent(QString("b"));
    ASSERT_TRUE(model.imminent()) << "another meeting was joined";
    EXPECT_EQ(model.imminent()->id, "a");

    // Hover is set first so that joined() can be seen clearing it as well as silencing the
    // meeting.
    model.setIsHovered(true);
    model.joined(meeting("a"));
    EXPECT_FALSE(model.imminent());
    EXPECT_FALSE(model.isHovered());
    // Announced afresh, because joined() might merely have withdrawn the earlier announcement; the
    // joined id itself has to keep blocking it.
    model.setEventPopup(QString("a"));
    EXPECT_FALSE(model.imminent()) << "the joined meeting is never announced again";
    EXPECT_EQ(model.content(false), IslandContent::idle());
    model.setEventPopup(QString("b"));
    EXPECT_TRUE(model.imminent()) << "another one still is";
}

// Everything set at once; then, one at a time, the winner is taken away and
// the next rule down must win. Shows each rule beating every rule below it.
TEST(IslandContentRule, UnhoveredLadder) {
    TestHost env;
    // With autohide on, the last rung can end at idle; with it off, the paused track would still
    // give a pill.
    env.defaults().set(Settings::islandAutoHide.text(), true);
    TestModel model(env);
    model.setNowPlaying(track(true));
    model.setAgenda({meeting("m")});
    model.setEventPopup(QString("m"));
    model.setPhase(IslandPhase::scanning("Looking", ""));
    model.setLevel(kVolume);
    model.setIsLocked(true);
    model.setIsDropping(true);
    model.setPower(kCharging);
    model.setTimer(kTimer);
    // The rang flag is what lets the timer win at rung 7. Clearing it moves the search on to the
    // batteries although the timer itself stays set.
    model.setTimerRang(true);
    // The flag and the readings are separate: rung 10 clears the flag and leaves kBuds in place,
    // and the battery no longer shows.
    model.setShowsBattery(true);
    model.setBattery(kBuds);
    model.setWired(kWired);

    // The steps add up, so the order of the rows matters: each starts from the state the previous
    // one left. Switching music on lock off does not remove a rule but changes its answer, since a
    // locked screen ends the search: the result is idle although a drag, a meeting and a charge
    // are waiting below. Dropping shows 0 because the shelf is empty. The labels skip 9, which is
    // the hovered tab.
    const struct {
        const char* step;
        std::function<void()> takeAway;  // run before checking
        IslandContent expected;
    } ladder[] = {
        {"1 face over everything", [] {}, IslandContent::face(IslandPhase::scanning("Looking", ""))},
        {"2 level", [&] { model.setPhase(IslandPhase::idle()); }, IslandContent::level(kVolume)},
        {"3 locked: the track", [&] { model.setLevel(std::nullopt); }, IslandContent::pill(track(true))},
        {"3 locked without music on lock", [&] { model.setMusicOnLock(false); }, IslandContent::idle()},
        {"4 dropping", [&] { model.setIsLocked(false); }, IslandContent::dropping(0)},
        {"5 the meeting", [&] { model.setIsDropping(false); }, IslandContent::event(meeting("m"))},
        {"6 charging", [&] { model.setEventPopup(std::nullopt); }, IslandContent::power(kCharging)},
        {"7 the rung timer", [&] { model.setPower(std::nullopt); }, IslandContent::timer(kTimer)},
        {"8 battery: wired first", [&] { model.setTimerRang(false); }, IslandContent::battery(kWired)},
        {"8 battery: then Bluetooth", [&] { model.setWired(std::nullopt); }, IslandContent::battery(kBuds)},
        {"10 the playing track", [&] { model.setShowsBattery(false); }, IslandContent::pill(track(true))},
        {"11 paused with autohide", [&] { model.setNowPlaying(track(false)); }, IslandContent::idle()},
    };
    for (const auto& rung : ladder) {
        rung.takeAway();
        EXPECT_EQ(model.content(false), rung.expected) << rung.step << ": got " << describe(model.content(false));
    }
}

TEST(IslandContentRule, HoveredLadder) {
    TestHost env;
    env.defaults().set(Settings::showCalendar.text(), true);
    TestModel model(env);
    model.setNowPlaying(track(true));
    model.setAgenda({meeting("m")});
    model.setEventPopup(QString("m"));
    // On the calendar tab a hovered, announced meeting shows as the agenda. The tab is chosen up
    // front so that rung 5 meets that case before it switches to another tab.
    model.setSection(S::calendar);
    model.setPhase(IslandPhase::enrolling(0.3, "Turn"));
    model.setLevel(kVolume);
    model.setIsLocked(true);
    model.setIsDropping(true);
    model.setPower(kCharging);
    // No timer is set beside the rang flag, so the timer tab further down is expected without one.
    model.setTimerRang(true);
    model.setShowsBattery(true);
    model.setBattery(kBuds);

    // Hover bends the order. Face and lock still win, and so does a level while locked, but an
    // unlocked level, charging, a rung timer and battery give way to the tab. None of those four
    // is cleared again, so the lowest rungs pass with all of them still set. The last rung takes
    // the track away: music is no longer offered and the tab falls back to files, here an empty
    // shelf.
    const struct {
        const char* step;
        std::function<void()> change;
        IslandContent expected;
    } ladder[] = {
        {"1 face, even hovered", [] {}, IslandContent::face(IslandPhase::enrolling(0.3, "Turn"))},
        {"2 level while locked, even hovered", [&] { model.setPhase(IslandPhase::idle()); },
         IslandContent::level(kVolume)},
        {"3 locked, even hovered", [&] { model.setLevel(std::nullopt); }, IslandContent::pill(track(true))},
        {"2 a level unlocked gives way",
         [&] {
             // The level that rung 3 removed is put back as the lock is lifted; unlocked and
             // hovered, it no longer beats the drag.
             model.setIsLocked(false);
             model.setLevel(kVolume);
         },
         IslandContent::dropping(0)},
        {"4 a drag does not give way", [] {}, IslandContent::dropping(0)},
        {"5 the meeting on the calendar tab: the agenda", [&] { model.setIsDropping(false); },
         IslandContent::agenda({meeting("m")})},
        {"5 on another tab the tab shows; 6-8 give way", [&] { model.setSection(S::timer); },
         IslandContent::timer(std::nullopt)},
        {"9 music", [&] { model.setSection(S::music); }, IslandContent::expanded(track(true), std::nullopt, false)},
        {"10 with the music gone the tab falls back", [&] { model.setNowPlaying(std::nullopt); },
         IslandContent::shelf({})},
    };
    for (const auto& rung : ladder) {
        rung.change();
        EXPECT_EQ(model.content(true), rung.expected) << rung.step << ": got " << describe(model.content(true));
    }
}

// Nothing ranked above the tabs is set here, so hovering gives the content of the shown tab,
// filled from the model.
TEST(IslandContentRule, HoveredTabs) {
    const struct {
        S section;
        std::function<void(TestHost&, IslandModel&)> setUp;
        IslandContent expected;
    } cases[] = {
        {S::files, [](TestHost&, IslandModel&) {}, IslandContent::shelf({})},
        {S::calendar,
         [](TestHost& env, IslandModel& m) {
             env.defaults().set(Settings::showCalendar.text(), true);
             m.setAgenda({meeting("a")});
             // The days and the selected day are handed to the grid as they stand. No scope is
             // stored, so the expected content can leave it at its default.
             m.setCalendarDays({kToday});
             m.setSelectedDay(kToday);
         },
         IslandContent::calendarGrid({kToday}, kToday)},
        {S::notifications,
         [](TestHost&, IslandModel& m) {
             m.setNotifications({IslandNotification{"1", "b", "App", "t", "", {}}});
         },
         IslandContent::notifications({IslandNotification{"1", "b", "App", "t", "", {}}})},
        {S::timer, [](TestHost&, IslandModel&) {}, IslandContent::timer(std::nullopt)},
        {S::timer, [](TestHost&, IslandModel& m) { m.setTimer(kTimer); }, IslandContent::timer(kTimer)},
        {S::clipboard,
         [](TestHost& env, IslandModel& m) {
             env.defaults().set(Settings::clipboardHistory.text(), true);
             // Contents compare ids too, so both sides use a null id; one made with createUuid()
             // would differ from the expected one.
             m.setClips({ClipItem{QUuid(), "x", {}}});
         },
         IslandContent::clipboard({ClipItem{QUuid(), "x", {}}})},
        {S::mirror, [](TestHost& env, IslandModel&) { env.host().screens().setScreens({notchedScreen()}); },
         IslandContent::mirror()},
        {S::music, [](TestHost&, IslandModel& m) { m.setNowPlaying(track(false)); },
         IslandContent::expanded(track(false), std::nullopt, false)},
        {S::clipboard, [](TestHost&, IslandModel&) {}, IslandContent::shelf({})},  // not offered: first tab
    };
    for (const auto& c : cases) {
        TestHost env;
        TestModel model(env);
        // The tab is chosen before setUp makes it available, which works because a choice is kept
        // even while its tab is not offered.
        model.setSection(c.section);
        c.setUp(env, model);
        EXPECT_EQ(model.content(true), c.expected)
            << IslandSections::rawValue(c.section).toStdString() << ": got " << describe(model.content(true));
    }
}

TEST(IslandContentRule, LyricsShowOnlyWhenSyncedWithLines) {
    const struct {
        const char* what;
        std::optional<Lyrics> lyrics;
        bool showsLyrics;
        bool showing;
    } cases[] = {
        {"synced with lines", lyrics(true, 3), true, true}, {"the user chose details", lyrics(true, 3), false, false},
        {"not synced", lyrics(false, 3), true, false},      {"synced without lines", lyrics(true, 0), true, false},
        {"no lyrics", std::nullopt, true, false},
    };
    for (const auto& c : cases) {
        TestHost env;
        TestModel model(env);
        model.setNowPlaying(track());
        model.setLyrics(c.lyrics);
        model.setShowsLyrics(c.showsLyrics);
        // The lyrics are handed over in each row, shown or not; the last argument alone says
        // whether they take the card. It is true when the user wants them, they are synced and
        // they have at least one line.
        EXPECT_EQ(model.content(true), IslandContent::expanded(track(), c.lyrics, c.showing)) << c.what;
    }
}

TEST(IslandContentRule, EdgeCases) {
    const struct {
        const char* what;
        std::function<void(TestHost&, IslandModel&)> setUp;
        bool hovered;
        IslandContent expected;
    } cases[] = {
        {"nothing, unhovered", [](TestHost&, IslandModel&) {}, false, IslandContent::idle()},
        {"nothing, hovered: the empty shelf", [](TestHost&, IslandModel&) {}, true, IslandContent::shelf({})},
        {"a scan while locked with a level",
         [](TestHost&, IslandModel& m) {
             // A face wins over both the lock and the level, and a failed scan counts as a face
             // just as a running one does.
             m.setIsLocked(true);
             m.setLevel(kVolume);
             m.setPhase(IslandPhase::failed("No match", "Try again"));
         },
         false, IslandContent::face(IslandPhase::failed("No match", "Try again"))},
        {"locked, music on lock off, playing",
         [](TestHost&, IslandModel& m) {
             m.setIsLocked(true);
             m.setMusicOnLock(false);
             m.setNowPlaying(track(true));
         },
         false, IslandContent::idle()},
        {"locked, paused with autohide on",
         [](TestHost& env, IslandModel& m) {
             // The lock rule ignores both autohide and hover: the paused track keeps its pill,
             // where unlocked and hovered it would open the card.
             env.defaults().set(Settings::islandAutoHide.text(), true);
             m.setIsLocked(true);
             m.setNowPlaying(track(false));
         },
         true, IslandContent::pill(track(false))},
        {"locked, a meeting announced: nothing below applies",
         [](TestHost&, IslandModel& m) {
             // No track is set, so the lock rule gives idle; it ends the search instead of passing
             // on to the meeting or the charge.
             m.setIsLocked(true);
             m.setAgenda({meeting("m")});
             m.setEventPopup(QString("m"));
             m.setPower(kCharging);
         },
         false, IslandContent::idle()},
        {"a level hovered and unlocked: the tab", [](TestHost&, IslandModel& m) { m.setLevel(kVolume); }, true,
         IslandContent::shelf({})},
        {"a meeting unhovered",
         [](TestHost&, IslandModel& m) {
             m.setAgenda({meeting("m")});
             m.setEventPopup(QString("m"));
         },
         false, IslandContent::event(meeting("m"))},
        {"a meeting hovered on calendar chosen but not offered: still the agenda",
         [](TestHost&, IslandModel& m) {
             // The calendar setting is left unset, so the shown tab would be files. The rule looks
             // at the chosen section, not the shown one, and still gives the agenda.
             m.setAgenda({meeting("m")});
             m.setEventPopup(QString("m"));
             m.setSection(S::calendar);
         },
         true, IslandContent::agenda({meeting("m")})},
        {"a rung timer hovered: the tab",
         [](TestHost&, IslandModel& m) {
             // Hover passes over the rung timer. The chosen tab happens to be the timer's own, and
             // as no timer is set it shows without one.
             m.setTimerRang(true);
             m.setSection(S::timer);
         },
         true, IslandContent::timer(std::nullopt)},
        {"battery shown without a reading: on to the track",
         [](TestHost&, IslandModel& m) {
             // The flag alone does not match; were it enough, there would be no reading to show,
             // and the playing track would be hidden for nothing.
             m.setShowsBattery(true);
             m.setNowPlaying(track(true));
         },
         false, IslandContent::pill(track(true))},
        {"a reading not shown", [](TestHost&, IslandModel& m) { m.setBattery(kBuds); }, false, IslandContent::idle()},
        {"paused, autohide off: the pill", [](TestHost&, IslandModel& m) { m.setNowPlaying(track(false)); }, false,
         IslandContent::pill(track(false))},
        {"paused, autohide on",
         [](TestHost& env, IslandModel& m) {
             env.defaults().set(Settings::islandAutoHide.text(), true);
             m.setNowPlaying(track(false));
         },
         false, IslandContent::idle()},
        {"paused, autohide on, hovered: the card",
         [](TestHost& env, IslandModel& m) {
             env.defaults().set(Settings::islandAutoHide.text(), true);
             m.setNowPlaying(track(false));
         },
         true, IslandContent::expanded(track(false), std::nullopt, false)},
        {"autohide not a Boolean counts as off",
         [](TestHost& env, IslandModel& m) {
             // Text is not a Boolean, whatever it says, so the paused track keeps its pill as it
             // does with autohide off.
             env.defaults().set(Settings::islandAutoHide.text(), QString("yes"));
             m.setNowPlaying(track(false));
         },
         false, IslandContent::pill(track(false))},
        {"dropping counts the shelf",
         [](TestHost&, IslandModel& m) {
             // The ids are random, which does not disturb the comparison, since dropping carries
             // just the count, 2 here. Hover is on and does not displace the drag.
             m.setShelf({ShelfItem{QUuid::createUuid(), QUrl("file:///tmp/a")},
                         ShelfItem{QUuid::createUuid(), QUrl("file:///tmp/b")}});
             m.setIsDropping(true);
         },
         true, IslandContent::dropping(2)},
    };
    for (const auto& c : cases) {
        TestHost env;
        TestModel model(env);
        c.setUp(env, model);
        EXPECT_EQ(model.content(c.hovered), c.expected) << c.what << ": got " << describe(model.content(c.hovered));
    }
}

TEST(IslandContentRule, ReadsTheModelAndChangesNothing) {
    TestHost env;
    TestModel model(env);
    model.setNowPlaying(track());
    model.setAgenda({meeting("m")});
    model.setEventPopup(QString("m"));
    int changes = 0;
    // Connected after the setters have run, so the counter sees the reads alone.
    QObject::connect(&model, &IslandModel::changed, [&] { ++changes; });
    // Reading a setting that is unset must not store its default, which would add a key.
    const QStringList keysBefore = env.defaults().keys();
    // The two hover states take different branches: unhovered the announced meeting wins, hovered
    // the music tab opens the card.
    for (const bool hovered : {false, true}) model.content(hovered);
    model.sections();
    model.shownSection();
    model.imminent();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(env.defaults().keys(), keysBefore);
    EXPECT_EQ(model.section(), S::music);
}
