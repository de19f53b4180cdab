/*
 * Plays short JSON scenarios through a stage and checks their effect on the island model,
 * settings, clock, audio device, web endpoints and simulated player. Events go in as text through
 * play, which also lets virtual time run on after them, 5 s when they all sit at the start.
 * Complaints about an event are gathered in the stage's reports, afresh for each play, so an empty
 * list means that every event was accepted. Tests that tap or scroll on a named region hover
 * first, so that the island is open and settled.
 */
#include "app/AppDelegate.h"
#include "app/HangWatchdog.h"
#include "app/ScenarioEvents.h"
#include "base/Formatters.h"
#include "base/SettingsKeys.h"
#include "base/WebEndpoints.h"
#include "island/IslandPanel.h"
#include "model/IslandModel.h"
#include "platform/Application.h"
#include "platform/BoundedText.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "platform/sim/players/SimPlayer.h"
#include "support/ScenarioStage.h"
#include "support/TestHost.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

// The application-level scenario events, played on the simulated host
// against a launched delegate.

namespace {

struct Stage : ScenarioStage {
    // Sets the hover in the model directly, with no pointer event, then gives the opening
    // animation a second of virtual time. Regions aimed at before that would still be moving.
    void hover() {
        delegate.model().setHoveredDisplay(1);
        delegate.model().setIsHovered(true);
        env.clock().advance(1);  // the spring settles
    }
};

}  // namespace

TEST(ScenarioEvents, ABadFieldIsOneLineNamingTheEventAndFieldAndTheScenarioGoesOn) {
    Stage stage;
    stage.hover();
    // The report is only the start of the expected line, so a row may stop at the field's name or
    // go on to the kind of value wanted. The rows cover missing fields, unknown names, wrong types
    // and values out of range, and also fields that clash: an x beside a region, or a body beside
    // a file.
    const struct {
        QByteArray event;
        QString report;
    } cases[] = {
        {R"({"event": "tap", "region": "tab.nowhere"})", R"(scenario: "tap" needs "region")"},
        {R"({"event": "tap", "region": "tab.files", "x": 2})", R"(scenario: "tap" needs "x")"},
        {R"({"event": "tap", "display": 9, "region": "tab.files"})", R"(scenario: "tap" needs "display")"},
        {R"({"event": "scroll", "region": "tab.files"})", R"(scenario: "scroll" needs "dy")"},
        {R"({"event": "scroll", "dy": 1, "phase": "sideways", "region": "tab.files"})",
         R"(scenario: "scroll" needs "phase")"},
        {R"({"event": "scroll", "dy": 1})", R"(scenario: "scroll" needs "region")"},
        {R"({"event": "section", "section": "garden"})", R"(scenario: "section" needs "section")"},
        {R"({"event": "hook", "name": "fly"})", R"(scenario: "hook" needs "name")"},
        {R"({"event": "hook", "name": "setClipboard"})", R"(scenario: "hook" needs "value")"},
        {R"({"event": "defaults", "key": "noSuchKey", "value": 1})", R"(scenario: "defaults" needs "key")"},
        {R"({"event": "defaults", "key": ")" + Settings::showLyrics.text().toUtf8() + R"(", "value": "yes"})",
         R"(scenario: "defaults" needs "value": Boolean)"},
        {R"({"event": "defaults", "key": ")" + Settings::timerCustom.text().toUtf8() + R"(", "value": 1e300})",
         R"(scenario: "defaults" needs "value")"},
        {R"({"event": "clock", "now": "yesterday"})", R"(scenario: "clock" needs "now")"},
        {R"({"event": "clock", "zone": "Mars/Olympus"})", R"(scenario: "clock" needs "zone")"},
        {R"({"event": "network", "up": "yes"})", R"(scenario: "network" needs "up")"},
        {R"({"event": "audioOutput", "name": "Desk", "transport": "laser"})",
         R"(scenario: "audioOutput" needs "transport")"},
        {R"({"event": "audioOutput", "name": "Desk", "volume": 3})", R"(scenario: "audioOutput" needs "volume")"},
        {R"({"event": "webService", "name": "gopher", "routes": {}})", R"(scenario: "webService" needs "name")"},
        {R"({"event": "webService", "name": "lrclib", "routes": {"/x": {"status": "ok"}}})",
         R"(scenario: "webService" needs "routes")"},
        {R"({"event": "webService", "name": "lrclib", "routes": {"/x": {"file": "a.png", "body": "b"}}})",
         R"(scenario: "webService" needs "routes")"},
        {R"({"event": "webService", "name": "lrclib", "routes": {"/x": {"file": "no-such-picture.png"}}})",
         R"(scenario: "webService" needs "routes")"},
    };
    for (const auto& c : cases) {
        // The row before has locked and unlocked the screen, so each row sets the hover again
        // rather than count on it having lasted.
        stage.hover();
        // The lock and unlock are valid events, so the single report asserted below can only come
        // from the row's own event.
        stage.play(c.event + R"(, {"at": 1, "event": "lock"}, {"at": 2, "event": "unlock"})");
        ASSERT_EQ(stage.reports.size(), 1) << c.event.toStdString() << "\n" << stage.reports.join("\n").toStdString();
        EXPECT_TRUE(stage.reports[0].startsWith(c.report)) << stage.reports[0].toStdString();
        EXPECT_TRUE(stage.reports[0].endsWith("— skipped")) << stage.reports[0].toStdString();
        EXPECT_FALSE(stage.env.host().screenLock().isLocked()) << "later events still ran";
    }
}

TEST(ScenarioEvents, TapsAndSectionsPickTabs) {
    Stage stage;
    stage.hover();
    stage.play(R"({"event": "tap", "display": 1, "region": "tab.timer"})");
    EXPECT_TRUE(stage.reports.isEmpty()) << stage.reports.join("\n").toStdString();
    EXPECT_EQ(stage.delegate.model().section(), IslandSection::timer);

    // Unlike the tap, this names the section itself and needs no region on the island.
    stage.play(R"({"event": "section", "section": "files"})");
    EXPECT_EQ(stage.delegate.model().section(), IslandSection::files);

    // A scroll on the island goes quietly to the panel; one beside it is reported.
    stage.play(R"({"event": "scroll", "region": "tab.files", "dy": 2, "precise": true, "phase": "began"},
                  {"event": "scroll", "x": 10, "y": 400, "dy": 2})");
    // Two scrolls were played and one report is left, which must be the second: it gives a point,
    // 10, 400, where the first gives a region.
    ASSERT_EQ(stage.reports.size(), 1);
    EXPECT_EQ(stage.reports[0], R"(scenario: "scroll" at 10, 400 misses the island — nothing scrolled)");
}

TEST(ScenarioEvents, SettingsHooksClockAndDevices) {
    Stage stage;
    UserDefaults& defaults = stage.env.defaults();
    // Read before the play, because the clock event must move the wall time without moving this.
    // Both then gain the 5 s of the play: the wall clock goes from the 08:30:00 it was set to on
    // to 08:30:05, and monotonic time grows by 5, whatever the size of the jump.
    const double monotonic = stage.env.clock().monotonic();
    stage.play(R"({"event": "hook", "name": "setClipboard", "value": true},
                  {"event": "defaults", "key": ")" +
               Settings::showLyrics.text().toUtf8() + R"(", "value": false},
                  {"event": "clock", "now": "2026-03-01T08:30:00Z", "zone": "Asia/Tokyo"},
                  {"event": "network", "up": false},
                  {"event": "audioOutput", "name": "AirPods", "transport": "bluetooth", "volume": 0.25, "muted": true})");
    EXPECT_TRUE(stage.reports.isEmpty()) << stage.reports.join("\n").toStdString();

    EXPECT_EQ(Settings::clipboardHistory.value(defaults), true);
    EXPECT_EQ(Settings::showLyrics.value(defaults), false);

    // The wall clock jumped at the event's moment; monotonic time went on as scripted.
    EXPECT_EQ(stage.env.clock().now(), QDateTime::fromString("2026-03-01T08:30:05Z", Qt::ISODate));
    EXPECT_DOUBLE_EQ(stage.env.clock().monotonic(), monotonic + 5);
    // The zone changes what the formatters use, not the instant checked above, which is still
    // 08:30:05 in UTC.
    EXPECT_EQ(Formatters::timeZoneID(), "Asia/Tokyo");

    EXPECT_FALSE(stage.env.host().networkPath().isSatisfied());
    SimAudioHardware& audio = stage.env.host().audioHardware();
    // The event gives no device id, so the new device is found as the default output, which the
    // event has made it.
    const auto device = audio.device(audio.defaultOutputDevice());
    ASSERT_TRUE(device);
    EXPECT_EQ(device->transport, AudioTransport::Bluetooth);
    // 0.25 has an exact float value, so plain equality works here without a tolerance.
    EXPECT_EQ(device->volume, 0.25f);
    EXPECT_EQ(device->muted, true);
}

TEST(ScenarioEvents, AWebServiceIsServedOnLoopbackWithoutTouchingTheSettings) {
    Stage stage;
    QTemporaryDir folder;
    // The 29 bytes are the eight of the PNG signature and 21 of text. The route that serves them
    // ends in .jpg while image/png is expected, so the type must not be taken from the route's
    // path.
    const QByteArray picture("\x89PNG\r\n\x1a\n not really a picture", 29);
    QFile file(folder.filePath("cover.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(picture) == picture.size());
    // Closing flushes what QFile has buffered. Until then the server could find the file empty or
    // short.
    file.close();
    stage.play(R"({"event": "webService", "name": "lrclib", "routes": {
                     "/api/get": {"status": 200, "body": {"id": 7}},
                     "/api/gone": {"status": 404, "body": "no such song"},
                     "/cover.jpg": {"file": ")" +
               file.fileName().toUtf8() + R"("}}})");
    EXPECT_TRUE(stage.reports.isEmpty()) << stage.reports.join("\n").toStdString();
    const WebEndpoints& endpoints = stage.delegate.webEndpoints();
    EXPECT_EQ(endpoints.base(WebService::lrclib).host(), "127.0.0.1");
    // Only the named service moves to loopback; any service the scenario leaves out must keep its
    // built-in address.
    EXPECT_EQ(endpoints.base(WebService::spotifyApi), WebEndpoints::builtIn(WebService::spotifyApi));
    EXPECT_FALSE(Settings::lrclibBaseURL.contains(stage.env.defaults()));

    QNetworkAccessManager network;
    // The expected bodies show how a route's body is sent: a JSON object is written out compactly,
    // so {"id": 7} arrives as {"id":7}, while a string is sent as its bare text without quotes.
    const struct {
        const char* path;
        int status;
        QByteArray body;
        QByteArray type;
    } cases[] = {{"/api/get", 200, R"({"id":7})", "application/json"},
                 {"/api/gone", 404, "no such song", ""},
                 {"/cover.jpg", 200, picture, "image/png"}};
    for (const auto& c : cases) {
        QNetworkReply* reply = network.get(QNetworkRequest(endpoints.url(WebService::lrclib, c.path)));
        // These are real requests over loopback, which the virtual clock cannot drive, so a local
        // event loop runs until the reply is done. The finished signal also comes for the 404, so
        // that row does not hang.
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), c.status) << c.path;
        EXPECT_EQ(reply->readAll(), c.body) << c.path;
        EXPECT_EQ(reply->rawHeader("Content-Type"), c.type) << c.path;
        reply->deleteLater();
    }
}

TEST(ScenarioEvents, TimerAndAlarmEventsDriveTheEngineAndShowInStateLines) {
    Stage stage;
    // The values sit just outside what is accepted: zero minutes, hour 24 where 23 is the last, a
    // minute that is not whole, and an alarm without its hour. None of them may leave a timer
    // behind.
    const struct {
        QByteArray event;
        QString report;
    } bad[] = {
        {R"({"event": "timer", "minutes": "five"})", R"(scenario: "timer" needs "minutes")"},
        {R"({"event": "timer", "minutes": 0})", R"(scenario: "timer" needs "minutes")"},
        {R"({"event": "alarm", "hour": 24, "minute": 0})", R"(scenario: "alarm" needs "hour")"},
        {R"({"event": "alarm", "hour": 7, "minute": 1.5})", R"(scenario: "alarm" needs "minute")"},
        {R"({"event": "alarm", "minute": 5})", R"(scenario: "alarm" needs "hour")"},
    };
    for (const auto& c : bad) {
        stage.play(c.event);
        ASSERT_EQ(stage.reports.size(), 1) << c.event.toStdString();
        EXPECT_TRUE(stage.reports[0].startsWith(c.report)) << stage.reports[0].toStdString();
        EXPECT_FALSE(stage.delegate.model().timer());
    }

    QTemporaryDir out;
    // The directory has to be set before the first writeState, which records the state with no
    // timer as the line to compare with.
    stage.player.setOutputDir(out.path());
    stage.player.writeState();
    // The alarm's hour is read in the formatters' zone, so UTC makes 9:00 mean 09:00Z. With the
    // wall clock set to 08:30, the alarm is 30 minutes away, which is the total of 1800 s expected
    // below.
    Formatters::setTimeZone("UTC");
    stage.env.clock().setWallClock(QDateTime(QDate(2026, 3, 1), QTime(8, 30), QTimeZone::utc()));
    stage.play(R"({"event": "alarm", "hour": 9, "minute": 0})");
    EXPECT_TRUE(stage.reports.isEmpty()) << stage.reports.join("\n").toStdString();
    stage.player.writeState();
    stage.play(R"({"event": "timer", "minutes": 0.05})");  // rings 3 s in, still ringing 2 s later
    stage.player.writeState();

    QFile file(out.path() + "/state.jsonl");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<QJsonObject> lines;
    // The file holds one JSON object per line, and the newline that ends the last one leaves an
    // empty piece after the split, which is skipped.
    for (const auto& line : file.readAll().split('\n'))
        if (!line.isEmpty()) lines.append(QJsonDocument::fromJson(line).object());
    // One line for each writeState call, so the file is added to and not overwritten.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0]["timer"].isNull());
    EXPECT_FALSE(lines[0]["timerRang"].toBool());
    const QJsonObject alarm = lines[1]["timer"].toObject();
    EXPECT_EQ(alarm["ends"].toString(), "2026-03-01T09:00:00.000Z");
    EXPECT_EQ(alarm["total"].toDouble(), 1800);
    EXPECT_TRUE(alarm["paused"].isNull());
    EXPECT_TRUE(alarm["isAlarm"].toBool());
    EXPECT_FALSE(lines[2]["timer"].toObject()["isAlarm"].toBool());
    EXPECT_TRUE(lines[2]["timerRang"].toBool());
    // The timer rings 3 s into the 5 s play, and the ringing has sounded twice by the time the
    // line is written.
    EXPECT_EQ(lines[2]["sounds"].toArray(), (QJsonArray{"Glass", "Glass"}));
}

TEST(ScenarioEvents, AScrollOverADigitWheelStepsItAndATapStartsAPreset) {
    Stage stage;
    stage.hover();
    // The section comes first because the wheels belong to the timer section; the scrolls wait
    // until 1 s and 2 s, when it is showing.
    stage.play(R"({"event": "section", "section": "timer"},
                  {"at": 1, "event": "scroll", "region": "timer.minutes", "dy": -28, "precise": true, "phase": "began"},
                  {"at": 2, "event": "scroll", "region": "timer.seconds", "dy": 1})");
    EXPECT_TRUE(stage.reports.isEmpty()) << stage.reports.join("\n").toStdString();
    // The wheels start at 5:00. The precise scroll of -28 makes that 6:00, and the notch takes the
    // seconds from 00 to 55 without borrowing from the minutes, giving 6:55, or 415 s. A borrow
    // would have given 5:55.
    EXPECT_EQ(Settings::timerCustom.read(stage.env.defaults(), 0), 6 * 60 + 55)
        << "a minute up, then a notch up over the seconds: 5 s down, wrapping alone";

    stage.play(R"({"event": "tap", "region": "timer.preset.10"})");
    ASSERT_TRUE(stage.delegate.model().timer());
    EXPECT_EQ(stage.delegate.model().timer()->total, 600);
}

TEST(ScenarioEvents, SlidesOnTheScrubberSeekOrAreLostAndScrollsReachThePanelAsWheelEvents) {
    Stage stage;
    // The order matters: the player has to be running and permitted before it can be given a queue
    // and told to play. The duration of 200 s turns the slides' fractions below into positions.
    stage.play(R"({"event": "launch", "app": "com.spotify.client"},
                  {"event": "permission", "app": "com.spotify.client", "answer": "granted"},
                  {"event": "queue", "player": "spotify", "tracks": [{"id": "spotify:track:a", "title": "A",
                   "artist": "Band", "duration": 200}]},
                  {"event": "play", "player": "spotify"})");
    stage.hover();
    stage.play(R"({"event": "section", "section": "music"})");
    IslandModel& model = stage.delegate.model();
    ASSERT_TRUE(model.nowPlaying());
    SimPlayer& spotify = stage.env.host().playerScripting().spotifyPlayer();
    // Reads the player's whole history of writes and keeps only the seeks, so the volume changes
    // further down do not count, and earlier seeks stay in the list.
    const auto seeks = [&] { return spotify.writes().filter("setPlayerPosition"); };

    // Held: the drag stays under way, then the window loses the mouse.
    stage.reports.clear();
    // Loaded and started by hand because play would let seconds pass, while this needs a look 0.1
    // s in, with the drag still held. That is also why the reports are cleared by hand.
    ASSERT_TRUE(stage.player.loadJson(
        R"({"events": [{"event": "slide", "display": 1, "region": "media.scrubber", "from": 0.5, "to": 0.25, "hold": true}]})"));
    stage.player.start();
    stage.env.clock().advance(0.1);
    EXPECT_TRUE(stage.reports.isEmpty()) << stage.reports.join("\n").toStdString();
    // A quarter of the 200 s track. The model shows the dragged position while nothing has yet
    // been sent to the player.
    EXPECT_EQ(model.scrubbing(), std::optional(50.0));
    stage.play(R"({"event": "slideCancel", "display": 1})");
    // A cancelled drag is dropped, not finished: the position goes back to the player's own and no
    // seek is written.
    EXPECT_EQ(model.scrubbing(), std::nullopt);
    EXPECT_TRUE(seeks().isEmpty());

    stage.play(R"({"event": "slide", "region": "media.scrubber", "from": 0.1, "to": 0.5})");
    EXPECT_EQ(seeks(), QStringList{"setPlayerPosition 100"});

    // Over the card the scroll goes on to the panel: the player's volume,
    // following the fingers whatever the natural-scrolling setting.
    spotify.setVolume(50);
    stage.play(R"({"event": "scroll", "region": "media.card", "dy": 8, "precise": true})");
    // Four units of scroll make one step of volume, so 8 takes 50 to 52. The inverted scroll of 12
    // below counts the other way, three steps down to 49.
    EXPECT_EQ(spotify.volume(), 52);
    stage.play(R"({"event": "scroll", "region": "media.card", "dy": 12, "precise": true, "inverted": true})");
    EXPECT_EQ(spotify.volume(), 49);

    // Released past either end of the scrubber: the seek is held to the track.
    stage.play(R"({"event": "slide", "region": "media.scrubber", "from": 0.5, "to": 1.6})");
    stage.play(R"({"event": "slide", "region": "media.scrubber", "from": 0.5, "to": -0.4})");
    // Unbounded, 1.6 of the track would be 320 s and -0.4 would be -80 s; they are held to 200 and
    // 0. The 100 is the earlier seek.
    EXPECT_EQ(seeks(), (QStringList{"setPlayerPosition 100", "setPlayerPosition 200", "setPlayerPosition 0"}));

    // A slide may end past the scrubber, as 1.6 and -0.4 did, but 2.5 is beyond the accepted range
    // of -1 to 2. The flags must be real booleans, so neither "yes" nor 1 passes for true.
    stage.play(R"({"event": "slide", "region": "media.scrubber", "from": 2.5, "to": 0.5},
                  {"event": "slide", "region": "media.scrubber", "from": 0.5, "to": 0.5, "hold": "yes"},
                  {"event": "scroll", "region": "media.card", "dy": 1, "inverted": 1})");
    EXPECT_EQ(stage.reports,
              (QStringList{"scenario: \"slide\" needs \"from\": a fraction of the region from -1 to 2 (beyond 0 or 1: "
                           "past its ends) — skipped",
                           "scenario: \"slide\" needs \"hold\": true or false — skipped",
                           "scenario: \"scroll\" needs \"inverted\": true or false — skipped"}));
    // Still the three seeks from before: a refused slide is skipped whole, not played with a
    // default in place of the bad field.
    EXPECT_EQ(seeks().size(), 3);
}

// A scenario's track is a player's word: its texts are cut as those read
// from the bus are, before the island measures them.
TEST(ScenarioEvents, ANowPlayingTrackHasItsTextsCutAsAPlayersAre) {
    Stage stage;
    const QByteArray huge(200'000, 'x');
    stage.play(R"({"event": "nowPlaying", "title": ")" + huge + R"(", "artist": ")" + huge + R"(", "album": ")" + huge +
               R"("})");
    const auto track = stage.delegate.model().nowPlaying();
    ASSERT_TRUE(track);
    // The size must equal the limit, so a long text is shortened and not dropped. The event gives
    // no id, yet the track's id is held to the same limit.
    for (const QString& text : {track->title, track->artist, track->album, track->trackID})
        EXPECT_EQ(text.size(), BoundedText::kPlayerChars);
}
