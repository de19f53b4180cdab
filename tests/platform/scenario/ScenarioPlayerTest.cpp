/*
 * Drives ScenarioPlayer from JSON text on a simulated host and clock. The usual path is to bind
 * the host or register handlers and views, load the JSON, call start(), then advance the clock by
 * hand, so timed events run exactly when a test lets them. Results are read from the host, from
 * handlers that record their calls, and from the report callback, which collects a line for
 * skipped events. The parser and the desktop list are also tested alone, without playing anything.
 */
#include "platform/Application.h"
#include "platform/machine/NetworkPath.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "platform/screens/Screens.h"
#include "platform/session/ScreenLock.h"
#include "support/HostScenario.h"
#include "support/TestHost.h"

#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(ScenarioPlayer, RejectsBadFilesWithAClearMessage) {
    // A negative time gets the same message as a missing name, so one text covers both mistakes.
    // Events in the launch list carry no time: giving one "at" is refused even when it is 0. The
    // number in the message counts from 0 within its own list.
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {"{ nope", "not valid JSON"},
        {"[]", "expected an object"},
        {R"({"events": [{"at": 1}]})", "event 0 needs a name"},
        {R"({"events": [{"event": "lock", "at": -1}]})", "event 0 needs a name"},
        {R"({"launch": {"event": "bundle"}, "events": []})", "\"launch\" must be a list"},
        {R"({"launch": [{"event": "defaults", "at": 0}], "events": []})", "launch event 0 needs a name"},
        {R"({"launch": [{"key": "x"}], "events": []})", "launch event 0 needs a name"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(ScenarioPlayer::parse(c.json, &error)) << c.json;
        EXPECT_TRUE(error.contains(c.message)) << error.toStdString();
    }
}

TEST(ScenarioPlayer, PlaysHostEventsOnTimeAndSkipsUnknownOnes) {
    TestHost env;
    QStringList reports;
    ScenarioPlayer player(env.clock(), [&](const QString& text) { reports.append(text); });
    player.bindHost(env.host());
    player.setOutputDir(env.home() + "/out");
    player.addStateSection([&](QJsonObject& line) { line["locked"] = env.host().screenLock().isLocked(); });
    ASSERT_TRUE(player.loadJson(R"({"events": [
        {"at": 0, "event": "screens", "screens": [{"frame": [0, 0, 1512, 982], "safeAreaTop": 32, "builtIn": true}]},
        {"at": 1, "event": "lock"},
        {"at": 1.5, "event": "dance"},
        {"at": 2, "event": "state", "label": "locked"},
        {"at": 3, "event": "unlock"},
        {"at": 3.5, "event": "activate"},
        {"at": 4, "event": "state"}]})"));
    int activations = 0;
    QObject::connect(&env.host().application(), &Application::becameActive, [&activations] { ++activations; });
    player.start();
    // The unknown name is reported by the time start() returns, although its event is not due
    // until 1.5 s and the clock has not moved.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0], "scenario: unknown event \"dance\" at 1.5 s — skipped");

    // 1.2 s takes in the events at 0 and 1 but stops short of the state line at 2.
    env.clock().advance(1.2);
    EXPECT_TRUE(env.host().screenLock().isLocked());
    ASSERT_EQ(env.host().screens().all().size(), 1);
    EXPECT_EQ(env.host().screens().all()[0].safeAreaTop, 32);
    // No visible frame was given, so it is worked out: 982 less the safe area of 32 leaves 950,
    // with the bottom edge still at 0.
    EXPECT_EQ(env.host().screens().all()[0].visible(), QRectF(0, 0, 1512, 950)) << "the frame less the menu bar";
    EXPECT_TRUE(env.host().screens().all()[0].isNumbered) << "numbered unless said otherwise";
    EXPECT_EQ(activations, 0);
    env.clock().advance(5);
    EXPECT_EQ(activations, 1) << "the user came back to the program";

    QFile file(env.home() + "/out/state.jsonl");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto lines = file.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const auto first = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(first["label"].toString(), "locked");
    EXPECT_TRUE(first["locked"].toBool());
    // The first line was written at 2, between the lock at 1 and the unlock at 3; this one at 4
    // comes after both.
    EXPECT_FALSE(QJsonDocument::fromJson(lines[1]).object()["locked"].toBool());
}

TEST(ScenarioPlayer, NetworkAndAudioOutputEvents) {
    TestHost env;
    QStringList reports;
    ScenarioPlayer player(env.clock(), [&](const QString& text) { reports.append(text); });
    player.bindHost(env.host());
    ASSERT_TRUE(player.loadJson(R"({"events": [
        {"at": 1, "event": "network", "up": false},
        {"at": 1, "event": "audioOutput", "name": "Speakers"},
        {"at": 2, "event": "audioOutput", "name": "Dock", "transport": "usb", "volume": 0.5},
        {"at": 3, "event": "network"},
        {"at": 3, "event": "audioOutput", "name": "Speakers", "volume": 0.8, "muted": false}]})"));
    player.start();

    SimAudioHardware& audio = env.host().audioHardware();
    // Advancing by exactly 1 s also runs the events due at 1, so the end of a step is included.
    env.clock().advance(1);
    EXPECT_FALSE(env.host().networkPath().isSatisfied());
    const auto speakers = audio.device(audio.defaultOutputDevice());
    ASSERT_TRUE(speakers);
    EXPECT_EQ(speakers->transport, AudioTransport::BuiltIn) << "built in unless named";
    EXPECT_FALSE(speakers->volume) << "no volume given: no volume control";

    env.clock().advance(1);
    EXPECT_EQ(audio.device(audio.defaultOutputDevice())->transport, AudioTransport::USB);

    // The same name is the same device, changed, and the default output again.
    env.clock().advance(1);
    EXPECT_EQ(audio.defaultOutputDevice(), speakers->id);
    // 0.8 has no exact binary form, so this equality needs the volume held as a float and compared
    // with 0.8f, not 0.8.
    EXPECT_EQ(audio.device(speakers->id)->volume, 0.8f);
    EXPECT_EQ(audio.device(speakers->id)->muted, false);
    EXPECT_FALSE(env.host().networkPath().isSatisfied()) << "a bad event changes nothing";
    EXPECT_EQ(reports, QStringList{R"(scenario: "network" needs "up": true or false — skipped)"});
}

// Screens a real desktop never has would crash the island (a repeated id) or
// cost gigabytes of pixels (a huge safe area): the event is refused whole.
TEST(ScenarioPlayer, RefusesScreensOutOfReach) {
    // The two top areas leave a gap between x 660 and 852, 192 wide, and end at the screen's
    // edges: 944 + 38 = 982 and 852 + 660 = 1512.
    const char* good = R"({"id": 1, "frame": [0, 0, 1512, 982], "safeAreaTop": 38,
                           "auxiliaryTopLeft": [0, 944, 660, 38], "auxiliaryTopRight": [852, 944, 660, 38]})";
    // Each row breaks one rule, and its field is the one the report must name. The right-hand area
    // of 900 starts at 852 and would end at 1752, past the 1512 wide screen; the first visible
    // frame covers x 0 to 1512, wholly outside a screen that begins at 1512.
    const struct {
        const char* screen;
        const char* field;
    } cases[] = {
        {R"({"id": 1, "frame": [1512, 0, 1920, 1080]})", "\"id\""},
        {R"({"id": 2, "frame": [0, 0, 1512, 982], "safeAreaTop": 1e6})", "\"safeAreaTop\""},
        {R"({"id": 2, "frame": [0, 0, 1512, 982], "safeAreaTop": -1})", "\"safeAreaTop\""},
        {R"({"id": 2, "frame": [0, 0, 3e6, 982]})", "\"frame\""},
        {R"({"id": 2, "frame": [-1e308, 0, 100, 100]})", "\"frame\""},
        {R"({"id": 2, "frame": [0, 0, 0, 982]})", "\"frame\""},
        {R"({"id": 2, "frame": [0, 0, 1512, 982], "auxiliaryTopLeft": [0, 944, -1e308, 38]})", "\"auxiliaryTopLeft\""},
        {R"({"id": 2, "frame": [0, 0, 1512, 982], "auxiliaryTopRight": [852, 944, 900, 38]})", "\"auxiliaryTopRight\""},
        {R"({"id": 2, "frame": [1512, 0, 1920, 1080], "numbered": "no"})", "\"numbered\""},
        {R"({"id": 2, "frame": [1512, 0, 1920, 1080], "visibleFrame": [0, 0, 1512, 982]})", "\"visibleFrame\""},
        {R"({"id": 2, "frame": [1512, 0, 1920, 1080], "visibleFrame": "all"})", "\"visibleFrame\""},
    };
    for (const auto& c : cases) {
        TestHost env;
        QStringList reports;
        ScenarioPlayer player(env.clock(), [&](const QString& text) { reports.append(text); });
        player.bindHost(env.host());
        // The good screen is set alone at 0, then sent again with the bad one at 1, so a refusal
        // at 1 can only come from the bad one.
        const QByteArray json = QByteArray(R"({"events": [{"at": 0, "event": "screens", "screens": [)") + good +
                                "]}, " + R"({"at": 1, "event": "screens", "screens": [)" + good + ", " + c.screen +
                                "]}]}";
        ASSERT_TRUE(player.loadJson(json)) << c.screen;
        player.start();
        env.clock().advance(2);
        ASSERT_EQ(reports.size(), 1) << c.screen;
        EXPECT_TRUE(reports[0].startsWith("scenario: \"screens\" screen ")) << reports[0].toStdString();
        EXPECT_TRUE(reports[0].contains(c.field)) << reports[0].toStdString();
        EXPECT_EQ(env.host().screens().all().size(), 1) << "the screens are left as they were: " << c.screen;
    }
}

TEST(ScenarioPlayer, AScreenCanComeWithoutANumber) {
    TestHost env;
    QStringList reports;
    ScenarioPlayer player(env.clock(), [&](const QString& text) { reports.append(text); });
    player.bindHost(env.host());
    ASSERT_TRUE(player.loadJson(R"({"events": [{"at": 0, "event": "screens", "screens": [
        {"frame": [0, 0, 1512, 982]}, {"frame": [1512, 0, 1920, 1080], "numbered": false}]}]})"));
    player.start();
    env.clock().advance(1);
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
    const auto screens = env.host().screens().all();
    ASSERT_EQ(screens.size(), 2);
    EXPECT_TRUE(screens[0].isNumbered);
    EXPECT_FALSE(screens[1].isNumbered);
}

// desktopServices() reads the file by itself, with no player, and keeps the names that are also in
// the list it is given, here just calendar.
TEST(ScenarioPlayer, TheDesktopListKeepsOnlyServicesThisDesktopOffers) {
    TestHost env;
    struct Case {
        QByteArray json;  // empty: no file
        QStringList services;
        int problems;
    };
    // The mixed list gives three problems: players is not offered, and 3 and the object are not
    // strings, yet calendar is still kept. Case counts, so Calendar is a problem. A missing
    // "desktop", a file that is not JSON and a missing file give an empty list and no problem
    // here.
    const QList<Case> cases{
        {R"({"events": []})", {}, 0},
        {R"({"desktop": ["calendar"], "events": []})", {"calendar"}, 0},
        {R"({"desktop": [], "events": []})", {}, 0},
        {R"({"desktop": ["players", "calendar", 3, {"x": 1}], "events": []})", {"calendar"}, 3},
        {R"({"desktop": ["Calendar"], "events": []})", {}, 1},
        {R"({"desktop": "calendar", "events": []})", {}, 1},
        {"not json", {}, 0},
        {"", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json.toStdString());
        const QString path = env.home() + "/scenario.json";
        // The path is shared by all rows, so the previous row's file has to go first or the
        // no-file row would read it.
        QFile::remove(path);
        if (!c.json.isEmpty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.json);
        }
        QStringList problems;
        EXPECT_EQ(ScenarioPlayer::desktopServices(path, {"calendar"}, &problems), c.services);
        EXPECT_EQ(problems.size(), c.problems) << problems.join('\n').toStdString();
    }
}

// The launch list plays inside start(), in order, before any timed event and
// before the clock moves; only the events that set up what a launch finds.
TEST(ScenarioPlayer, TheLaunchListPlaysAtStartBeforeTheTimedEvents) {
    TestHost env;
    QStringList reports;
    QStringList played;
    ScenarioPlayer player(env.clock(), [&](const QString& text) { reports.append(text); });
    // lock gets a handler too, so its absence from played shows that the launch rule stopped it
    // and not a missing handler.
    for (const char* name : {"defaults", "alert", "lock"})
        player.on(name, [&played, name](const QJsonObject& data) {
            played.append(QString::fromLatin1(name) + data["n"].toString());
        });
    ASSERT_TRUE(player.loadJson(R"({"launch": [{"event": "defaults", "n": "1"}, {"event": "lock", "n": "2"},
                                              {"event": "alert", "n": "3"}],
                                   "events": [{"at": 0, "event": "defaults", "n": "4"}]})"));
    player.start();
    // The timed event at 0 has not played yet: it waits for the clock to move, even though it is
    // due at once. The refused lock does not stop the alert after it.
    EXPECT_EQ(played, QStringList({"defaults1", "alert3"}));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith("scenario: \"lock\" can't play at launch")) << reports[0].toStdString();
    env.clock().advance(0.1);
    EXPECT_EQ(played, QStringList({"defaults1", "alert3", "defaults4"}));
}

// Two parts register the views they draw; the steps count every render
// event, and a view nobody drew is named with the ones registered.
TEST(ScenarioPlayer, RenderEventsReachTheViewRegisteredUnderTheirNameWithOneStepCount) {
    TestHost env;
    QStringList reports;
    ScenarioPlayer player(env.clock(), [&](const QString& text) { reports.append(text); });
    QStringList drawn;
    // part is copied into the returned function, which is called long after this one has ended,
    // while drawn is held by reference so that the views share one list.
    const auto draws = [&drawn](const QString& part) {
        return [&drawn, part](const QJsonObject& data, int step) {
            drawn.append(QStringLiteral("%1 %2 %3").arg(part, data["view"].toString()).arg(step));
        };
    };
    player.addView("lyrics", draws("words"));
    player.addView("glow", draws("lock"));
    player.addView("scene", draws("lock"));
    player.addView("lyrics", draws("words again"));  // replaces, keeps its place
    ASSERT_TRUE(player.loadJson(R"({"events": [
        {"at": 1, "event": "render", "view": "glow"},
        {"at": 2, "event": "render", "view": "tunnel"},
        {"at": 3, "event": "render"},
        {"at": 4, "event": "render", "view": "lyrics"},
        {"at": 5, "event": "render", "view": "scene"}]})"));
    player.start();
    env.clock().advance(6);
    // Steps run glow 0, tunnel 1, the nameless event 2, lyrics 3, scene 4: the two refused events
    // use up a number each, and only the later lyrics function is called.
    EXPECT_EQ(drawn, (QStringList{"lock glow 0", "words again lyrics 3", "lock scene 4"}));
    // Names stand in the order they were first added, so lyrics leads although it was added again
    // last. A missing view gets the same text as an unknown one.
    const QString named = R"(scenario: "render" needs "view": "lyrics", "glow" or "scene" — skipped)";
    EXPECT_EQ(reports, (QStringList{named, named}));
}

// The screen blanks for idleness and lights again when the user comes back,
// as the desktop's session tells it: only the return after a blank is a wake.
TEST(ScenarioPlayer, TheUsersReturnAfterAnIdleBlankWakesTheScreens) {
    HostScenario w;
    QSignalSpy woke(&w.env.host().screenLock(), &ScreenLock::screensDidWake);
    w.play(R"(
        {"at": 1, "event": "lock"},
        {"at": 2, "event": "idle", "idle": false},
        {"at": 3, "event": "idle"},
        {"at": 4, "event": "idle", "idle": false},
        {"at": 5, "event": "idle", "idle": false}
    )");
    EXPECT_TRUE(w.reports.isEmpty()) << w.reports.join('\n').toStdString();
    // The idle false at 2 follows a lock but no blank and sends nothing, the one at 4 ends the
    // blank from 3, and the one at 5 finds the screens already lit.
    EXPECT_EQ(woke.size(), 1);
    EXPECT_FALSE(w.env.host().screenLock().isIdle());
}
