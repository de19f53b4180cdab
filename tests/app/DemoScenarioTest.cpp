/*
 * Checks one playthrough of the demo from several sides. The fixture plays the scenario once, and
 * the tests then read four kinds of evidence: JSON records and pictures of the snapshots, program
 * states saved under step labels, log lines, and the settings file in the test host's home.
 * Snapshot texts prove what was on screen, while labelled states pin down values at a known
 * moment. The tests only read the shared run, so they don't depend on each other's order. They do
 * depend on the scenario: its labels, its snapshot order and how often it repeats an action are
 * all part of what is expected.
 */
#include "support/DemoRun.h"
#include "support/ImageChecks.h"
#include "support/TestHost.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

// Plays the demo scenario that the run command plays, and reads what its
// snapshots of the first display show.

namespace {

// The texts of each snapshot of display 1, in step order.
QList<QStringList> snapshotTexts(const ScenarioRun& run) {
    // The walk ends at the first number with no file, so a position in the returned list is also
    // the step number in the file name. ShelvesTwoDroppedFilesAndShowsThePreview relies on this to
    // get from a text match back to that step's JSON and PNG. With no snapshots the list is empty,
    // and searches over it find nothing.
    QList<QStringList> shots;
    for (int step = 0;; ++step) {
        const QString name = QStringLiteral("island-1-%1.json").arg(step);
        if (!QFile::exists(run.out + "/" + name)) break;
        shots.append(run.recordedTexts(name));
    }
    return shots;
}

// The demo is played once, as the run command does, and each test reads what
// that one run left: a whole run costs about a minute in the sanitized build.
class DemoScenario : public ::testing::Test {
protected:
    // The host must exist before the run, since play() works inside it. It also has to outlive the
    // playing, because two tests open the settings file under its home folder.
    static void SetUpTestSuite() {
        s_env = std::make_unique<TestHost>();
        s_run = std::make_unique<ScenarioRun>(DemoRun::play(*s_env));
    }
    static void TearDownTestSuite() {
        // Released in the reverse order of creation, the run before the host it was played on.
        s_run.reset();
        s_env.reset();
    }
    // A scenario error marks every test of the suite as failed, because the run is shared. EXPECT
    // rather than ASSERT lets the test body go on, so its own failures show how far the demo got.
    void SetUp() override { EXPECT_FALSE(run.errors.contains("scenario:")) << run.errors.toStdString(); }

    static inline std::unique_ptr<TestHost> s_env;
    static inline std::unique_ptr<ScenarioRun> s_run;
    // Bound anew for each test, as GoogleTest builds a fixture object per test, and after
    // SetUpTestSuite has filled s_run. The const reference keeps the tests from changing what the
    // next one reads.
    const ScenarioRun& run = *s_run;
};

}  // namespace

TEST_F(DemoScenario, ShowsTheTimerSetterACountdownAndTheRingingCard) {
    const QList<QStringList> shots = snapshotTexts(run);
    // One snapshot has to hold all the wanted texts; finding them spread over several does not
    // count. Each text must equal a drawn text as a whole, so "56" is not found inside "56%". The
    // pairs further down, such as "56" with "63", prove a moment in mid-animation only because of
    // this.
    const auto shown = [&shots](const QStringList& wanted) {
        for (const auto& texts : shots)
            if (std::all_of(wanted.begin(), wanted.end(), [&texts](const QString& w) { return texts.contains(w); }))
                return true;
        return false;
    };
    EXPECT_TRUE(shown({"Timer", "Alarm", "00", "05", "Start"})) << "the setter";
    // The preset sets 5:00, so 4:59 can appear only once the countdown has really ticked.
    EXPECT_TRUE(shown({"4:59"})) << "a second after the 5-minute preset";
    EXPECT_TRUE(shown({"Time's up"})) << "the ringing card";
    EXPECT_TRUE(shown({"Week", "Month", "Year", "1 Mar \u2013 7 Mar", "SUN"})) << "the calendar's week";
    EXPECT_TRUE(shown({"Tuesday 3 March", "Sprint planning"})) << "a day opened in the calendar's month";

    QJsonObject ringing, closed;
    // There is no break, so if a label occurs twice the later state wins.
    for (const auto& state : run.states) {
        if (state["label"] == "timer ringing") ringing = state;
        if (state["label"] == "timer closed") closed = state;
    }
    EXPECT_TRUE(ringing["timerRang"].toBool());
    EXPECT_TRUE(ringing["sounds"].toArray().contains("Glass"));
    EXPECT_TRUE(closed["timer"].isNull());
    EXPECT_FALSE(closed["timerRang"].toBool());
    // Log lines are compared by their ending, which leaves whatever stands before the message out
    // of the comparison.
    EXPECT_TRUE(std::any_of(run.log.begin(), run.log.end(),
                            [](const QString& line) { return line.endsWith("timer: started 5.0 min"); }));

    // The volume keys and the clipboard history.
    QMap<QString, QJsonObject> labelled = run.byLabel();
    const QJsonObject up = labelled["volume up"], muted = labelled["muted"];
    EXPECT_EQ(up["level"]["symbol"], "speaker.wave.2.fill");
    // 0.5625 is 9/16, which a double holds exactly, so plain equality works here. The card shows
    // 56.25 rounded to 56. One sixteenth more is 62.5, shown as 63, and the two after that, 68.75
    // and 75, give the 69 and 75 expected at the end of this test.
    EXPECT_EQ(up["volume"].toDouble(), 0.5625);
    EXPECT_EQ(up["keys"]["swallowed"], 1);
    EXPECT_TRUE(muted["level"]["isMuted"].toBool());
    EXPECT_TRUE(muted["muted"].toBool());
    EXPECT_TRUE(shown({"56"})) << "the level card";
    EXPECT_TRUE(std::any_of(run.log.begin(), run.log.end(),
                            [](const QString& line) { return line.endsWith("keys: watching volume and brightness"); }));
    // Compared as a whole array, so the order counts and an extra entry would fail. The same list
    // is expected again after a clip is copied from the history, which shows that copying neither
    // adds an entry nor moves one.
    const QJsonArray clips{"https://example.com/brimvale", "Meeting notes: room 4 at 10:30"};
    EXPECT_EQ(labelled["clipboard"]["clips"].toArray(), clips) << "the concealed copy is left out";
    EXPECT_EQ(labelled["clip copied"]["copied"], 1);
    EXPECT_EQ(labelled["clip copied"]["clips"].toArray(), clips);
    EXPECT_TRUE(labelled["clipboard off"]["clips"].toArray().isEmpty());
    EXPECT_TRUE(shown({"Clipboard", "click to copy", "https://example.com/brimvale"}));
    EXPECT_TRUE(shown({"Clipboard", "Copied"}));
    // Snapshots mid-animation: the level card's number rolling to the next
    // one, the copied row fading to "Copied", and the band's compact card
    // gliding over the hovered shelf.
    EXPECT_TRUE(shown({"56", "63"})) << "the level card mid-glide";
    EXPECT_TRUE(shown({"Meeting notes: room 4 at 10:30", "Copied"})) << "the copied mark on its way in";
    EXPECT_TRUE(shown({"69", "75", "Shelf"})) << "the compact card gliding in the band";
}

TEST_F(DemoScenario, TheMeetingPopsUpWithPingAndNeverAgainOnceIgnored) {
    const QMap<QString, QJsonObject> states = run.byLabel();
    // Stops the test here if the step is missing, and prints the run's errors. The lookups below
    // would otherwise read empty objects and bury the cause under several vague mismatches.
    ASSERT_TRUE(states.contains("calendar on")) << run.errors.toStdString();
    EXPECT_EQ(states["calendar on"]["eventPopup"], "design-review");
    // The array must equal a single "Ping" and not merely contain it. The same comparison at the
    // meeting's start is what rules out a second one: a repeat would make the array two entries
    // long.
    EXPECT_EQ(states["calendar on"]["sounds"].toArray(), QJsonArray{"Ping"});
    // Ignored, it stays down, even at its start ten minutes later.
    EXPECT_TRUE(states["meeting ignored"]["eventPopup"].isNull());
    EXPECT_TRUE(states["at the meeting's start"]["eventPopup"].isNull());
    EXPECT_EQ(states["at the meeting's start"]["sounds"].toArray(), QJsonArray{"Ping"}) << "no second ping";
}

TEST_F(DemoScenario, ABrowserTabJoinsAndChromeQuits) {
    QMap<QString, QJsonObject> media;
    // Keeps just the media part of each state under its label, which shortens the lookups below.
    // As in a plain search, a repeated label leaves its last state.
    for (const auto& state : run.states) media[state["label"].toString()] = state["media"].toObject();
    const auto track = [&](const char* label) { return media[label]["browserTrack"].toObject(); };
    // Reads the first tab as recorded under Chrome's bundle identifier. This is the browser's side
    // of the story, whereas track() gives the track made from it, so the two can be compared
    // separately.
    const auto chromeTab = [&](const char* label) {
        return media[label]["browsers"].toObject()["com.google.Chrome"].toObject()["tabs"].toArray()[0].toObject();
    };

    EXPECT_EQ(track("browser tab playing")["title"], "Night Drive");
    EXPECT_EQ(track("browser tab playing")["artist"], "The Lanterns");
    EXPECT_EQ(track("browser tab playing")["playing"], true);
    // Playback has to advance in both places: the track's position and the tab's own time. The
    // comparisons are strict, so a clock that stands still between the two labels fails, and so
    // does a missing state, whose numbers read as 0.
    EXPECT_GT(track("browser tab moving")["position"].toDouble(), track("browser tab playing")["position"].toDouble());
    EXPECT_GT(chromeTab("browser tab moving")["currentTime"].toDouble(),
              chromeTab("browser tab playing")["currentTime"].toDouble());
    EXPECT_TRUE(media["browser tab playing"]["blockedName"].isNull());
    // The tab's thumbnail is its cover: fetched, shown and coloured.
    for (const auto& state : run.states) {
        if (state["label"] == "browser tab moving") {
            EXPECT_TRUE(state["model"]["palette"].isObject()) << "no cover palette for the tab";
        }
    }

    EXPECT_EQ(media["browser blocks scripts"]["blockedName"], "Chrome");
    // While scripts are blocked a track is still present, and its ID keeps the prefix that marks
    // it as coming from a browser tab. It disappears only in the next group, once the browser has
    // quit.
    EXPECT_TRUE(track("browser blocks scripts")["trackID"].toString().startsWith("browsertab:"));

    EXPECT_TRUE(media["browser quit"]["browserTrack"].isNull());
    EXPECT_TRUE(media["browser quit"]["browsers"].toObject().isEmpty());
    EXPECT_TRUE(media["browser quit"]["blockedName"].isNull());
    // The filter finds the text anywhere in a line and runs over the whole log, so the block must
    // be reported once in the entire demo and not again at a later look.
    EXPECT_TRUE(run.log.filter("browser: Chrome blocks scripts").size() == 1);
}

TEST_F(DemoScenario, ShowsTheHeadphoneWiredAndChargingCardsInTurn) {
    QMap<QString, QJsonObject> states = run.byLabel();
    // Names what the first island holds at a labelled step. A label that doesn't exist yields an
    // empty string, which matches none of the expected contents.
    const auto shown = [&states](const QString& label) {
        return states[label]["model"].toObject()["islands"].toArray().first().toObject()["content"].toString();
    };
    EXPECT_EQ(shown("built-in speakers"), "idle");
    EXPECT_FALSE(states["built-in speakers"]["showsBattery"].toBool());

    const QJsonObject arrived = states["headphones arrived"];
    EXPECT_EQ(shown("headphones arrived"), "battery");
    // The whole object is compared, so an extra or a missing key fails as well as a wrong level.
    // The parentheses around the braces are needed: the macro would otherwise take the commas
    // inside them as separators between its own arguments.
    EXPECT_EQ(arrived["battery"].toObject(),
              (QJsonObject{{"name", "Sam's AirPods Pro"}, {"left", 100}, {"right", 95}, {"case", 47}}));
    // Headphones and a wired output both give the content "battery", so the content can't tell the
    // two cards apart. The "wired" field does: it is null here and names the device at the next
    // step.
    EXPECT_TRUE(arrived["wired"].isNull());

    EXPECT_EQ(shown("wired output"), "battery");
    EXPECT_EQ(states["wired output"]["wired"].toObject()["name"], "USB Audio Interface");

    const QJsonObject charging = states["charging"];
    EXPECT_EQ(shown("charging"), "power");
    EXPECT_EQ(charging["power"].toObject()["charge"].toDouble(), 0.8);
    EXPECT_EQ(charging["power"].toObject()["minutesLeft"].toInt(), 40);
    EXPECT_EQ(charging["lastPlugged"], true);

    // The list holds plain string literals, and each becomes a QString of its own on its turn
    // through the loop. A missing line is printed by name, so one failure doesn't hide which of
    // the four was absent.
    for (const QString line :
         {"battery: Bluetooth audio device arrived", "battery: Sam's AirPods Pro connected — L=100 R=95 case=47",
          "battery: wired output USB Audio Interface", "power: Charging at 80%"})
        EXPECT_TRUE(std::any_of(run.log.begin(), run.log.end(), [&line](const QString& l) { return l.endsWith(line); }))
            << line.toStdString();
    const QList<QStringList> shots = snapshotTexts(run);
    EXPECT_TRUE(std::any_of(shots.begin(), shots.end(), [](const QStringList& texts) {
        // Level and word are drawn as a single text with two spaces on either side of the dot. The
        // comparison is exact, so a change of spacing in the card breaks it.
        return texts.contains("80%  \u00b7  Charging");
    })) << "the charging card's snapshot";
}

TEST_F(DemoScenario, ShelvesTwoDroppedFilesAndShowsThePreview) {
    const QList<QStringList> shots = snapshotTexts(run);
    const auto shown = [&shots](const QStringList& wanted) {
        return std::any_of(shots.begin(), shots.end(), [&wanted](const QStringList& texts) {
            return std::all_of(wanted.begin(), wanted.end(), [&texts](const QString& w) { return texts.contains(w); });
        });
    };
    EXPECT_TRUE(shown({"Drop to keep it here"})) << "the drop prompt";
    EXPECT_TRUE(shown({"2 files", "Clear"})) << "the chips";

    // The picture's chip (the second) shows the picture's own blue once its preview arrived.
    int last = -1;
    // Takes the last snapshot with both files, as the preview may arrive after the chip first
    // appears. The index serves as the step number in the two file names below.
    for (int step = 0; step < shots.size(); ++step)
        if (shots[step].contains("2 files")) last = step;
    // Without a match, last stays at -1 and the names below would point at files that don't exist.
    ASSERT_GE(last, 0);
    QFile record(QStringLiteral("%1/island-1-%2.json").arg(run.out).arg(last));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QJsonObject drawn = QJsonDocument::fromJson(record.readAll()).object();
    QStringList names;
    // The "full" field wins where the record has one, and "text" is used otherwise. The names are
    // looked up in full below, so a name drawn shortened can still be found through its full text.
    for (const auto& text : drawn["texts"].toArray())
        names.append(text.toObject()["full"].toString(text.toObject()["text"].toString()));
    EXPECT_TRUE(names.contains("packing-list.txt") && names.contains("harbour-sketch.png")) << "newest first";
    QRect chip;
    for (const auto& region : drawn["hits"].toArray()) {
        const QJsonObject o = region.toObject();
        // The four numbers are x, y, width and height. Chips are counted from 0, so the name
        // ending in 1 is the second chip. If no region has that name, chip stays empty and the
        // ASSERT below stops the test before the picture is examined.
        const QJsonArray r = o["rect"].toArray();
        if (o["name"] == "shelf.chip.1")
            chip = QRectF(r[0].toDouble(), r[1].toDouble(), r[2].toDouble(), r[3].toDouble()).toRect();
    }
    ASSERT_FALSE(chip.isEmpty());
    const QImage picture(QStringLiteral("%1/island-1-%2.png").arg(run.out).arg(last));
    // The record's coordinates are in units of which the picture is 900 wide, whatever its pixel
    // size. A picture 1800 pixels wide gives a scale of 2, so a chip at x 100 with a width of 40
    // covers pixels from 200 on, 80 wide.
    const double scale = picture.width() / 900.0;
    const QRect pixels(chip.topLeft() * scale, chip.size() * scale);
    // Asking for strong blue together with limited red leaves out white and light grey, whose blue
    // is high too: a grey of 200, 200, 200 fails on red. More than 100 such pixels are needed, so
    // a few stray ones at an edge don't pass for the picture.
    EXPECT_GT(ImageChecks::count(
                  picture, [](const QColor& c) { return c.blue() > 150 && c.red() < 150; }, pixels),
              100);

    const QMap<QString, QJsonObject> states = run.byLabel();
    EXPECT_TRUE(states["shelf armed"]["dropWindow"].toObject()["armed"].toBool());
    EXPECT_TRUE(states["shelf dropping"]["isDropping"].toBool());
    // Array equality fixes the order as well as the names.
    EXPECT_EQ(states["shelf dropped"]["shelfFiles"].toArray(), (QJsonArray{"packing-list.txt", "harbour-sketch.png"}));
    EXPECT_EQ(states["shelf cleared"]["shelfFiles"].toArray(), QJsonArray()) << "the next run starts the same";
    // Two files dropped together make one log line with a count of 2. Adding them one at a time
    // would not produce this line.
    EXPECT_TRUE(run.log.filter("shelf: added 2 — 2 on the shelf").size() == 1);
}

TEST_F(DemoScenario, TheIslandFollowsThePlayersAndTheChromeTabTakesOver) {
    // Being const, the map isn't changed by a lookup: an unknown label gives an empty object and
    // leaves no entry behind.
    const QMap<QString, QJsonObject> states = run.byLabel();
    const auto content = [&](const char* label) {
        return states[label]["model"].toObject()["islands"].toArray().first().toObject()["content"].toString();
    };
    const auto shown = [&](const char* label) { return states[label]["model"].toObject()["nowPlaying"].toObject(); };
    const auto media = [&](const char* label) { return states[label]["media"].toObject(); };

    EXPECT_EQ(content("Spotify playing"), "pill");
    EXPECT_EQ(shown("Spotify playing")["title"], "Night Drive");
    EXPECT_EQ(shown("Spotify playing")["isPlaying"], true);
    EXPECT_EQ(media("Spotify playing")["following"], "Spotify");
    // The title shows that the next track has arrived, and "running" that the state was saved
    // while the cover was still turning. Saving it later in the scenario would lose the second
    // part.
    EXPECT_EQ(shown("Spotify next track")["title"], "Harbour Lights");
    EXPECT_EQ(media("Spotify next track")["coverFlip"].toObject(),
              (QJsonObject{{"direction", 1}, {"running", true}, {"style", "flip"}}))
        << "the skip turns the cover forwards";
    EXPECT_EQ(content("Spotify paused"), "pill") << "a pause keeps the pill";
    EXPECT_EQ(shown("Spotify paused")["isPlaying"], false);
    EXPECT_EQ(media("Music playing")["following"], "Music");
    EXPECT_EQ(content("Music card"), "expanded");
    EXPECT_TRUE(states["Music card"]["model"].toObject()["palette"].isObject())
        << "the card glows in the cover's colours";

    // Each track brings its player's modes: Spotify repeats, Music's song is a
    // favourite. No login runs here, so Spotify's favourite cannot act.
    EXPECT_EQ(media("Spotify playing")["modes"].toObject(), (QJsonObject{{"shuffle", false},
                                                                         {"repeat", "all"},
                                                                         {"canRepeatOne", false},
                                                                         {"favourite", false},
                                                                         {"canFavourite", false}}));
    EXPECT_EQ(media("Music playing")["modes"].toObject(), (QJsonObject{{"shuffle", false},
                                                                       {"repeat", "off"},
                                                                       {"canRepeatOne", true},
                                                                       {"favourite", true},
                                                                       {"canFavourite", true}}));
    EXPECT_EQ(media("Music playing")["spotify"].toObject(), (QJsonObject{{"isLoggedIn", false}, {"status", ""}}));

    // The long-titled track's lyrics came from the stand-in service.
    EXPECT_TRUE(shown("playing")["title"].toString().startsWith("Evening Drive"));
    EXPECT_EQ(states["playing"]["lyrics"].toObject()["lines"], 4);
    EXPECT_EQ(states["playing"]["lyrics"].toObject()["synced"], true);
    EXPECT_TRUE(states["shelf armed"]["model"].toObject()["nowPlaying"].isNull()) << "stopped, then the players quit";

    // Two steps show the handover: while paused, Spotify is still the player on show, and only at
    // the next label has Chrome taken its place. The quit checks then make sure that closing
    // Spotify doesn't clear a track that now belongs to the browser.
    EXPECT_EQ(shown("Spotify paused for the browser")["player"], "spotify");
    EXPECT_EQ(media("Chrome took over")["following"], "Chrome");
    EXPECT_EQ(shown("Chrome took over")["player"], "browser");
    EXPECT_EQ(shown("Chrome took over")["title"], "Lighthouse");
    EXPECT_EQ(shown("Spotify quit, Chrome plays on")["player"], "browser") << "a browser still plays";
    EXPECT_TRUE(states["Chrome quit"]["model"].toObject()["nowPlaying"].isNull());
    EXPECT_EQ(content("Chrome quit"), "idle");

    // Counts matching endings over the log of the whole run, not just the steps this test reads. A
    // new scenario step that makes the program follow Chrome once more would therefore change the
    // exact counts below; the check on "cleared" asks only for a minimum.
    const auto logged = [&](const QString& line) {
        return std::count_if(run.log.begin(), run.log.end(), [&](const QString& l) { return l.endsWith(line); });
    };
    EXPECT_EQ(logged("media: following Chrome"), 2);
    EXPECT_EQ(logged("network: refetching for Evening Drive Through the Long Coastal Highway (Extended Night Mix) — "
                     "lyrics present, artwork URL known"),
              1)
        << "the network's return looks the shown track up again";
    EXPECT_GE(logged("media: cleared"), 3);
    EXPECT_EQ(logged("media: corrected drift — showing Paper Boats, Chrome has Lighthouse"), 1);
}

TEST_F(DemoScenario, TheBandLabelTheBatteryCardAndKeepAwake) {
    QMap<QString, QJsonObject> states = run.byLabel();
    EXPECT_EQ(states["band shows the Mac"]["band"].toObject(),
              (QJsonObject{{"symbol", "battery.100percent.bolt"}, {"percent", 80}, {"colour", "text"}}));
    // With the left bud at 100, the right at 95 and the case at 47, the band takes 95. The case is
    // lower still but is not what the label shows.
    EXPECT_EQ(states["band shows the headphones"]["band"].toObject(),
              (QJsonObject{{"symbol", "airpodspro"}, {"percent", 95}, {"colour", "text"}}))
        << "the lower bud once the headphones connect";
    EXPECT_EQ(states["battery card"]["model"].toObject()["islands"].toArray().first().toObject()["content"], "battery");

    // "isOn" is the user's choice and stays true through lock and unlock, while the assertion
    // behind it is swapped. Unlocked, the display is kept awake; locked, just the system is, so
    // the screen may go dark. The exact arrays also prove that the old assertion was let go, as
    // two at once would fail, and that none is left after switching off.
    const auto keepAwake = [&states](const QString& label) { return states[label]["keepAwake"].toObject(); };
    EXPECT_EQ(keepAwake("band shows the Mac"), (QJsonObject{{"isOn", false}, {"assertions", QJsonArray{}}}));
    EXPECT_EQ(keepAwake("keep awake on"),
              (QJsonObject{{"isOn", true}, {"assertions", QJsonArray{"PreventUserIdleDisplaySleep"}}}));
    EXPECT_EQ(keepAwake("keep awake while locked"),
              (QJsonObject{{"isOn", true}, {"assertions", QJsonArray{"PreventUserIdleSystemSleep"}}}));
    EXPECT_EQ(keepAwake("keep awake unlocked"),
              (QJsonObject{{"isOn", true}, {"assertions", QJsonArray{"PreventUserIdleDisplaySleep"}}}));
    EXPECT_EQ(keepAwake("keep awake off"), (QJsonObject{{"isOn", false}, {"assertions", QJsonArray{}}}));

    // The volume changed by the desktop's own keys (or another program): the same level card, gone 1.3 s later.
    const QJsonObject elsewhere = states["volume changed elsewhere"];
    EXPECT_EQ(elsewhere["level"].toObject()["kind"], "volume");
    // Unlike 0.5625, 0.3 has no exact binary form, so a small tolerance takes the place of
    // equality.
    EXPECT_NEAR(elsewhere["level"].toObject()["value"].toDouble(), 0.3, 1e-6);
    EXPECT_EQ(elsewhere["model"].toObject()["islands"].toArray().first().toObject()["content"], "level");
    EXPECT_TRUE(states["level card gone"]["level"].isNull());
    for (const QString line : {"caffeinate: holding the Mac awake", "caffeinate: let the Mac sleep again"})
        EXPECT_TRUE(std::any_of(run.log.begin(), run.log.end(), [&line](const QString& l) { return l.endsWith(line); }))
            << line.toStdString();

    const QList<QStringList> shots = snapshotTexts(run);
    EXPECT_TRUE(std::any_of(shots.begin(), shots.end(), [](const QStringList& texts) {
        return texts.contains("Sam's AirPods Pro") && texts.contains("L") && texts.contains("R") &&
               texts.contains("C") && texts.contains("100%") && texts.contains("95%") && texts.contains("47%");
    })) << "the battery card's snapshot, three pips";
    // Searching for "80%" alone could match a snapshot that also shows the headphones, so one with
    // "95%" is ruled out. The charging card doesn't match either, as its "80%" is part of a longer
    // text.
    EXPECT_TRUE(std::any_of(shots.begin(), shots.end(), [](const QStringList& texts) {
        return texts.contains("80%") && !texts.contains("95%");
    })) << "the band's snapshot with the Mac's level";
}

TEST_F(DemoScenario, ShowsTheMusicCardWithItsControlsAndTheScrollVolume) {
    const QMap<QString, QJsonObject> states = run.byLabel();
    const auto model = [&](const char* label) { return states[label]["model"].toObject(); };
    const auto content = [&](const char* label) {
        return model(label)["islands"].toArray().first().toObject()["content"].toString();
    };
    const auto position = [&](const char* label) {
        return model(label)["nowPlaying"].toObject()["position"].toDouble();
    };

    // A tap on the card's next button: the next song, its cover turning forwards.
    EXPECT_EQ(model("card next track")["nowPlaying"].toObject()["title"], "Slow River");
    EXPECT_EQ(states["card next track"]["media"].toObject()["coverFlip"].toObject(),
              (QJsonObject{{"direction", 1}, {"running", true}, {"style", "flip"}}));

    // A scroll over the card: Spotify's level, then the level card once the pointer leaves.
    const QJsonObject level = states["card volume"]["level"].toObject();
    EXPECT_EQ(level["kind"], "music");
    EXPECT_EQ(level["app"], "Spotify");
    EXPECT_NEAR(level["value"].toDouble(), 0.52, 1e-6);
    EXPECT_EQ(content("card volume"), "expanded");
    EXPECT_EQ(content("music level"), "level");

    // A held slide holds the island on the dragged place; a lost one lets go without a seek.
    EXPECT_EQ(content("details card"), "expanded");
    EXPECT_FALSE(model("details card")["showsLyrics"].toBool()) << "the cover switched the lyrics off";
    // 78 seconds is 1:18, the time looked for in the snapshots below as proof that the held slide
    // was drawn. After the slide is lost the position must be under 50, which it could not be if
    // the drag had been carried out as a seek to 78.
    EXPECT_NEAR(model("scrubbing")["scrubbing"].toDouble(), 78, 1e-6);
    EXPECT_EQ(content("scrubbing"), "expanded");
    EXPECT_TRUE(model("slide lost")["scrubbing"].isNull());
    EXPECT_LT(position("slide lost"), 50) << "no seek";
    EXPECT_NEAR(position("seeked"), 156, 0.1);
    EXPECT_TRUE(model("seeked")["scrubbing"].isNull());
    EXPECT_TRUE(model("playing")["showsLyrics"].toBool()) << "switched back on, so the next run starts the same";

    // The snapshots: the card's details, scrubber times moving on, the transport row, tooltips.
    std::vector<QJsonObject> cards;
    // Reads the records directly, because the hit regions and tooltips are needed along with the
    // texts. Only snapshots that offer the scrubber are kept, which leaves those where the music
    // card is drawn.
    for (int step = 0;; ++step) {
        QFile file(QStringLiteral("%1/island-1-%2.json").arg(run.out).arg(step));
        if (!file.open(QIODevice::ReadOnly)) break;
        const QJsonObject drawn = QJsonDocument::fromJson(file.readAll()).object();
        for (const auto& hit : drawn["hits"].toArray())
            if (hit.toObject()["name"] == "media.scrubber") cards.push_back(drawn);
    }
    const auto texts = [](const QJsonObject& drawn) {
        QStringList all;
        for (const auto& text : drawn["texts"].toArray())
            all.append(text.toObject()["full"].toString(text.toObject()["text"].toString()));
        return all;
    };
    const auto tooltip = [](const QJsonObject& drawn, const QString& name) {
        for (const auto& hit : drawn["hits"].toArray())
            if (hit.toObject()["name"] == name) return hit.toObject()["tooltip"].toString();
        // Sets a control that isn't there apart from one with no tooltip. The check on
        // "media.next" expects an empty string, so it also proves that the button was drawn.
        return QStringLiteral("(none)");
    };
    // The tooltip checks in the loop run only on snapshots that match. These flags record that a
    // match took place; without them, a run that never showed the card would pass with nothing
    // checked.
    bool music = false, details = false, moved = false, dragged = false;
    for (const auto& drawn : cards) {
        const QStringList t = texts(drawn);
        if (t.contains("First Song") && t.contains("Debut")) {
            music = true;
            EXPECT_EQ(tooltip(drawn, "media.cover"), "No lyrics for this track");
            EXPECT_EQ(tooltip(drawn, "media.next"), "");
        }
        if (t.contains("The Harbour Lights") && t.contains("Coastlines")) {
            details = true;
            EXPECT_EQ(tooltip(drawn, "media.cover"), "Show lyrics");
        }
        if (t.contains("0:43") && t.contains("Coastlines")) moved = true;
        if (t.contains("1:18")) dragged = true;
    }
    EXPECT_TRUE(music) << "the Music card";
    EXPECT_TRUE(details) << "the long track's details";
    EXPECT_TRUE(moved) << "the scrubber's time moved on between snapshots";
    EXPECT_TRUE(dragged) << "the held slide's place";
    EXPECT_TRUE(std::any_of(cards.begin(), cards.end(), [&](const QJsonObject& drawn) {
        return texts(drawn).contains("Every mile a little slower");
    })) << "the card's lyrics";
    // The lyric views the lock screen is to show, drawn for the same song.
    for (const char* picture : {"kinetic-0.png", "constellation-1.png"})
        EXPECT_FALSE(QImage(run.out + "/" + picture).isNull()) << picture;

    // The edge glow, joined across the two screens: each screen's picture,
    // and the edge they share left out.
    const QImage builtIn(run.out + "/glow-2.png"), studio(run.out + "/glow-3.png");
    EXPECT_EQ(builtIn.size(), QSize(1512, 982));
    EXPECT_EQ(studio.size(), QSize(1920, 1080));
    // A picture of the right size could still be blank, so something must have been drawn on each
    // screen.
    EXPECT_FALSE(ImageChecks::fullyTransparent(builtIn));
    EXPECT_FALSE(ImageChecks::fullyTransparent(studio));
    // A display that isn't listed gives an empty object, which fails the comparisons below. The
    // shared edges must mirror each other: the right edge of display 1 is the left edge of display
    // 2.
    const auto glow = [&](int display) {
        for (const auto& value : states["edge glow joined"]["lockScreen"].toObject()["displays"].toArray())
            if (value.toObject()["display"] == display) return value.toObject()["glow"].toObject();
        return QJsonObject();
    };
    EXPECT_EQ(glow(1)["mode"], "joined");
    EXPECT_EQ(glow(1)["sharedEdges"], QJsonArray{"right"});
    EXPECT_EQ(glow(2)["sharedEdges"], QJsonArray{"left"});
}

TEST_F(DemoScenario, LockedWithMusicPlayingEveryDisplayShowsTheCoverFromTheCacheFolder) {
    const QMap<QString, QJsonObject> states = run.byLabel();
    const QJsonObject locked = states["the cover as every display's wallpaper"];
    const QJsonObject pictures = locked["desktopPictures"].toObject();
    // QJsonObject returns its keys sorted, so the comparison is stable. It also guards the loop
    // below, which would check nothing if no display had a picture.
    EXPECT_EQ(pictures.keys(), QStringList({"1", "2"}));
    // Anchored at both ends, so the whole path has to fit. "UUID" is matched as these four
    // letters, and the digits before it are the only part that may vary.
    const QRegularExpression cached("^~/Library/Caches/Brimvale/wallpaper-\\d+-UUID\\.png$");
    for (const QString& display : pictures.keys())
        EXPECT_TRUE(cached.match(pictures[display].toString()).hasMatch())
            << pictures[display].toString().toStdString();
    // The backdrop's lock before it showed the first cover alone (one picture a display). Nothing
    // had recorded the pictures under it, so its unlock put the desktop's default back; this new
    // cover, in the karaoke style that lock left chosen, again goes up as its final picture alone.
    const QJsonObject before = states["backdrop gone"];
    const QString fallback = "/System/Library/CoreServices/DefaultDesktop.heic";
    EXPECT_EQ(before["desktopPictures"].toObject(), (QJsonObject{{"1", fallback}, {"2", fallback}}));
    // Each display counts as one set. The first cover makes 2 and putting the default back makes 2
    // more, hence 4; the second cover adds 2, hence 6. An extra intermediate picture on either
    // display would push the count higher.
    EXPECT_EQ(before["desktopPictureSets"], 4) << "the first cover's final picture, then the default put back";
    EXPECT_EQ(locked["desktopPictureSets"], 6) << "a second cover: its final picture";
    EXPECT_EQ(locked["wallpaper"].toObject()["lastKey"], "spotify:track:6rqhFgbbKwnb9MLmUQDhG6-wash-karaoke@1,2");
    EXPECT_EQ(states["unlocked after the cover wallpaper"]["desktopPictures"].toObject(),
              (QJsonObject{{"1", fallback}, {"2", fallback}}));
    // One line is logged per cover, not per display: the first cover, this second one, and the one
    // placed over the user's own pictures in the next test.
    EXPECT_EQ(run.log.filter("wallpaper: set to ").size(), 3);
}

TEST_F(DemoScenario, TheUnlockPutsEachDisplaysOwnPictureBackAfterTheCover) {
    const QMap<QString, QJsonObject> states = run.byLabel();
    // The two displays start with different pictures, so putting one picture back on both, or
    // swapping them, would be noticed.
    const QJsonObject own{{"1", "/usr/share/backgrounds/lake.jpg"}, {"2", "/usr/share/backgrounds/dunes.jpg"}};
    EXPECT_EQ(states["the user's own desktop pictures"]["desktopPictures"].toObject(), own);

    const QJsonObject covered = states["the cover over the user's pictures"];
    const QRegularExpression cached("^~/Library/Caches/Brimvale/wallpaper-\\d+-UUID\\.png$");
    for (const QJsonValue& picture : covered["desktopPictures"].toObject())
        EXPECT_TRUE(cached.match(picture.toString()).hasMatch()) << picture.toString().toStdString();
    // While the cover is up, the way back is on record: a flag that the wallpaper was changed, the
    // first display's picture by itself, and the pictures of both displays by number.
    const QJsonObject records = covered["wallpaper"].toObject();
    EXPECT_EQ(records["wallpaperChanged"], true);
    EXPECT_EQ(records["wallpaperOriginal"], "/usr/share/backgrounds/lake.jpg");
    EXPECT_EQ(records["wallpaperOriginals"].toObject(), own);
    EXPECT_EQ(records["storeCopy"], false) << "the first screen's picture is a file of its own";

    const QJsonObject back = states["the user's pictures back after the unlock"];
    EXPECT_EQ(back["desktopPictures"].toObject(), own);
    const QJsonObject left = back["wallpaper"].toObject();
    // After the restore the records are empty again, with null for the single picture and no
    // entries for the displays. The next lock then starts without leftovers from this one.
    EXPECT_EQ(left["wallpaperChanged"], false);
    EXPECT_EQ(left["wallpaperOriginal"], QJsonValue());
    EXPECT_EQ(left["wallpaperOriginals"].toObject(), QJsonObject());
    EXPECT_EQ(run.log.filter("wallpaper: remembered lake.jpg").size(), 1);
    EXPECT_EQ(run.log.filter("wallpaper: restored lake.jpg").size(), 1);
}

TEST_F(DemoScenario, OpensTheSettingsWindowByItsLinkVisitsEverySectionAndClosesIt) {
    QStringList titles;
    QDir out(run.out);
    QStringList records = out.entryList({"settings-*.json"}, QDir::Files);
    // Sorts by the number in the name, because sorting by text would put settings-10 ahead of
    // settings-2. For "settings-10.json", the part after the dash is "10.json" and the part before
    // its dot is "10".
    std::sort(records.begin(), records.end(), [](const QString& a, const QString& b) {
        return a.section('-', 1).section('.', 0, 0).toInt() < b.section('-', 1).section('.', 0, 0).toInt();
    });
    for (const QString& name : records) {
        QFile file(out.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
        // The section's title, as the window shows it.
        QString title;
        for (const QJsonValue& control : record["controls"].toArray())
            if (control.toObject()["name"] == "settings.title") title = control.toObject()["text"].toString();
        // A record without a title adds an empty string, so every snapshot keeps its place in the
        // list and the comparison below shows which one went wrong.
        titles.append(title);
    }
    // The tour of the sections comes first, then the General pane before and
    // after its clock is set; later visits show one pane at a time.
    EXPECT_EQ(titles.mid(0, 8), QStringList({"General", "Music", "Lock Screen", "Calendar & Timer", "Widgets",
                                             "Face Unlock", "General", "General"}));
    const QMap<QString, QJsonObject> states = run.byLabel();
    const QJsonObject open = states["the settings window, each section"]["settingsWindow"].toObject();
    EXPECT_EQ(open["open"], true);
    // "faceID" is the last of the six sections in the tour, so the window is still where the tour
    // ended.
    EXPECT_EQ(open["section"], "faceID");
    // These are macOS activation policies: a regular app appears in the Dock, an accessory one
    // doesn't. The app has to change over while the window is open and change back once it is
    // closed.
    EXPECT_EQ(open["policy"], "regular");
    const QJsonObject closed = states["the settings window closed"]["settingsWindow"].toObject();
    EXPECT_EQ(closed["open"], false);
    EXPECT_EQ(closed["policy"], "accessory");
}

// The Calendar & Timer pane with the 2-minute length added and "Ping"
// chosen, then the Widgets pane with charging switched off.
TEST_F(DemoScenario, ShowsTheCalendarAndWidgetsPanesWithAControlEachChanged) {
    QDir out(run.out);
    const auto control = [](const QJsonObject& record, const QString& name) {
        for (const QJsonValue& value : record["controls"].toArray())
            if (value.toObject()["name"] == name) return value.toObject();
        // For a missing control the lookup of "checked" gives a value that equals neither true nor
        // false. Snapshots of other panes therefore can't pass as having charging switched off.
        return QJsonObject();
    };
    bool calendar = false;
    bool widgets = false;
    // No sorting by number here, since it is enough that some snapshot shows each pane in the
    // wanted condition.
    for (const QString& name : out.entryList({"settings-*.json"}, QDir::Files)) {
        QFile file(out.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
        if (control(record, "calendar.preset.2")["checked"] == true &&
            control(record, "calendar.sound")["text"] == "Ping")
            calendar = true;
        // Both conditions must hold in one snapshot. The keys switch still being on shows that
        // charging alone was turned off, not the two together.
        if (control(record, "widgets.charging")["checked"] == false &&
            control(record, "widgets.keys")["checked"] == true)
            widgets = true;
    }
    EXPECT_TRUE(calendar);
    EXPECT_TRUE(widgets);
    const QJsonObject shown = run.byLabel()["the Calendar & Timer and Widgets panes"];
    EXPECT_EQ(shown["settingsWindow"]["section"], "widgets");
    EXPECT_TRUE(shown["sounds"].toArray().contains("Ping"));
}

// The Music and Lock Screen panes: a style chosen in the grid and
// "Crossfade" for the cover change, both stored, the note following.
TEST_F(DemoScenario, ChoosesALockScreenStyleAndTheCoverChangeInTheirPanes) {
    QDir out(run.out);
    QMap<QString, QJsonObject> last;  // each control's record in the last snapshot that shows it
    QList<QMap<QString, QJsonObject>> shots;
    QStringList records = out.entryList({"settings-*.json"}, QDir::Files);
    std::sort(records.begin(), records.end(), [](const QString& a, const QString& b) {
        return a.section('-', 1).section('.', 0, 0).toInt() < b.section('-', 1).section('.', 0, 0).toInt();
    });
    for (const QString& name : records) {
        QMap<QString, QJsonObject> controls;
        for (const QJsonValue& control : run.record(name)["controls"].toArray())
            controls[control.toObject()["name"].toString()] = control.toObject();
        shots.append(controls);
    }
    // Searches from the end, so the latest snapshot of a pane is used, the one taken after its
    // controls were changed. A control found only on the wanted pane serves to recognise it. An
    // empty map means the pane was never snapped, which the ASSERTs below report.
    const auto shot = [&shots](const QString& control) -> QMap<QString, QJsonObject> {
        for (auto it = shots.rbegin(); it != shots.rend(); ++it)
            if (it->contains(control)) return *it;
        return {};
    };
    const auto music = shot("music.status.spotify");
    ASSERT_FALSE(music.isEmpty()) << "the Music pane was snapped";
    EXPECT_EQ(music["music.offset.readout"]["text"], "+0.00 s");
    EXPECT_EQ(music["music.logIn"]["text"], "Log in");
    const auto lock = shot("lock.coverStyle.note");
    ASSERT_FALSE(lock.isEmpty()) << "the Lock Screen pane was snapped";
    EXPECT_EQ(lock["lock.style.vinyl"]["checked"], true);
    EXPECT_EQ(lock["lock.style.constellation"]["checked"], false);
    EXPECT_EQ(lock["lock.coverStyle"]["text"], "Crossfade");
    EXPECT_EQ(lock["lock.coverStyle.note"]["text"], "One cover dissolves into the next. The calm one.");

    // Read after the whole demo has been played, so this is what remained stored at its end. The
    // values are searched for in the raw bytes, which keeps the test independent of the keys they
    // are filed under.
    QFile settings(s_env->home() + "/Library/Preferences/com.halvane.app.json");
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray stored = settings.readAll();
    EXPECT_TRUE(stored.contains("crossfade")) << stored.toStdString();
    EXPECT_TRUE(stored.contains("vinyl"));
    EXPECT_EQ(run.byLabel()["the Music and Lock Screen panes"]["settingsWindow"].toObject()["section"], "lockScreen");
}

// The Face Unlock pane at the end: its checklist and switches, the blink
// switched off by a tap and stored.
TEST_F(DemoScenario, ShowsTheFaceUnlockPaneAndSwitchesTheBlinkOff) {
    QDir out(run.out);
    QStringList records = out.entryList({"settings-*.json"}, QDir::Files);
    std::sort(records.begin(), records.end(), [](const QString& a, const QString& b) {
        return a.section('-', 1).section('.', 0, 0).toInt() < b.section('-', 1).section('.', 0, 0).toInt();
    });
    QList<QMap<QString, QJsonObject>> shots;
    for (const QString& name : records) {
        QMap<QString, QJsonObject> controls;
        for (const QJsonValue& control : run.record(name)["controls"].toArray())
            controls[control.toObject()["name"].toString()] = control.toObject();
        // Keeps only the snapshots of this pane, recognised by its blink switch, so the last two
        // of them are neighbours even if other panes were snapped in between.
        if (controls.contains("faceid.blink")) shots.append(controls);
    }
    // Needed before the index size() - 2 below, which would be negative with fewer than two
    // snapshots.
    ASSERT_GE(shots.size(), 2) << "the pane before and after the tap";
    const QMap<QString, QJsonObject>& before = shots[shots.size() - 2];
    const QMap<QString, QJsonObject>& after = shots.last();
    EXPECT_EQ(before["faceid.blink"]["checked"], true);
    EXPECT_EQ(after["faceid.blink"]["checked"], false);
    // The other switch is still on, so the tap changed the blink and nothing next to it.
    EXPECT_EQ(after["faceid.scanOnLock"]["checked"], true);
    EXPECT_EQ(after["faceid.step.camera"]["text"], "Camera access");
    EXPECT_EQ(after["settings.title"]["text"], "Face Unlock");
    EXPECT_TRUE(after.contains("faceid.footer"));

    QFile settings(s_env->home() + "/Library/Preferences/com.halvane.app.json");
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    // Looks for the setting's name in the file; the switch's new position is read from the
    // snapshots above.
    EXPECT_TRUE(settings.readAll().contains("faceRequireBlink"));
    EXPECT_EQ(run.byLabel()["the Face Unlock pane, the blink switched off"]["settingsWindow"].toObject()["section"],
              "faceID");
}

// A fresh home shows the first-run window at launch with its greeting; it
// is closed there, so onboarding is done and its stage stays the greeting.
TEST_F(DemoScenario, TheFirstRunWindowGreetsAtLaunch) {
    QMap<QString, QJsonObject> controls;
    for (const QJsonValue& control : run.record("onboarding-0.json")["controls"].toArray())
        controls[control.toObject()["name"].toString()] = control.toObject();
    EXPECT_EQ(controls["onboarding.greeting"]["text"], "hello");
    EXPECT_EQ(controls["onboarding.getStarted"]["text"], "Get Started");
    const QJsonObject started = run.byLabel()["started"]["onboarding"].toObject();
    EXPECT_EQ(started["open"], true);
    EXPECT_EQ(started["size"], QJsonValue(QJsonArray{560, 600}));
    // By this later step the window has been closed.
    const QJsonObject hovered = run.byLabel()["hovered"]["onboarding"].toObject();
    EXPECT_EQ(hovered["open"], false);
    EXPECT_EQ(hovered["intro"], 0);
}

// Opened again by its link at the end, the first-run window comes back at its
// greeting: "Get Started" leads to the name page offering the account's first
// name, "Continue" to the permission pages, which "Next" walks through (the
// notifications page with its guide), and "Done" closes it.
TEST_F(DemoScenario, TheFirstRunWindowReopensAtItsPermissionPages) {
    QStringList records = QDir(run.out).entryList({"onboarding-*.json"}, QDir::Files);
    std::sort(records.begin(), records.end(), [](const QString& a, const QString& b) {
        return a.section('-', 1).section('.', 0, 0).toInt() < b.section('-', 1).section('.', 0, 0).toInt();
    });
    // The test counts back from the end and uses the last four records. With at least five
    // present, it can't reach onboarding-0, the greeting snapped at launch.
    ASSERT_GE(records.size(), 5);
    const auto controlsOf = [this](const QString& record) {
        QMap<QString, QJsonObject> controls;
        for (const QJsonValue& control : run.record(record)["controls"].toArray())
            controls[control.toObject()["name"].toString()] = control.toObject();
        return controls;
    };
    // The name page comes just before the three permission pages. With six records, it is number 2
    // in the sorted list and the pages are numbers 3 to 5.
    const QMap<QString, QJsonObject> named = controlsOf(records[records.size() - 4]);
    EXPECT_EQ(named["onboarding.name"]["text"], "Sam");
    const struct {
        const char* page;
        const char* counter;
    } pages[] = {{"basics", "Step 1 of 3"}, {"face", "Step 2 of 3"}, {"notifications", "Step 3 of 3"}};
    for (int i = 0; i < 3; ++i) {
        const QString record = records[records.size() - 3 + i];
        // Adds the record's name to a failure inside the loop, which would otherwise not tell
        // which of the three pages it came from.
        SCOPED_TRACE(record.toStdString());
        const QMap<QString, QJsonObject> controls = controlsOf(record);
        EXPECT_TRUE(controls.contains(QStringLiteral("onboarding.page.") + pages[i].page));
        EXPECT_EQ(controls["onboarding.counter"]["text"], pages[i].counter);
    }
    const QJsonObject shown = run.byLabel()["the first-run permission pages"]["onboarding"].toObject();
    EXPECT_EQ(shown["open"], true);
    // Pages are counted from 0 in the state, while the counter on screen starts at 1: page 2 is
    // the one that reads "Step 3 of 3".
    EXPECT_EQ(shown["page"], 2);
    EXPECT_EQ(run.byLabel()["the demo ends at rest"]["onboarding"].toObject()["open"], false);
}
