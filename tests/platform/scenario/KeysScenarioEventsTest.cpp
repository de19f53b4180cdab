/*
 * Plays key events, tap notices and system settings from scenarios and checks what the simulated
 * host's taps, settings and state lines show. World installs one tap before anything is played; it
 * records each event in seen and decides whether to swallow it. Tests then play JSON and compare
 * seen, reports and the host's own state. Notices aimed at clicks take another path, through the
 * pointer's clickWatchDisabled signal, and don't reach that tap.
 */
#include "platform/input/Pointer.h"
#include "support/HostScenario.h"
#include "support/TestScreens.h"

#include <gtest/gtest.h>

namespace {

// The host's scenario events with a tap that swallows volume-up key-downs.
struct World : HostScenario {
    QList<SystemEvent> seen;

    World() {
        // Recording comes before the answer, so swallowed events are in seen too. The decision
        // looks at data1 alone; type and subtype play no part. The callback holds this, so a World
        // must stay where it was built.
        env.host().eventTaps().install([this](const SystemEvent& event) {
            seen.append(event);
            return event.data1 == 0x0A00 ? EventTaps::Answer::swallow : EventTaps::Answer::pass;
        });
    }
    QJsonObject lastState() const {
        // Calling last on an empty list isn't allowed, so without state lines the result is an
        // empty object.
        const QList<QJsonObject> lines = states();
        return lines.isEmpty() ? QJsonObject() : lines.last();
    }
};

}  // namespace

TEST(KeysScenarioEvents, KeysReachTheTapsAndStateLinesCountThem) {
    World w;
    w.env.host().screens().setScreens({TestScreens::notchedBuiltIn()});
    w.play(R"(
        {"at": 0, "event": "audioOutput", "name": "Speakers", "volume": 0.25, "muted": true},
        {"at": 0, "event": "brightness", "level": 0.75},
        {"at": 0, "event": "trust", "trusted": true},
        {"at": 1, "event": "key", "key": "volumeUp"},
        {"at": 1, "event": "key", "key": "mute", "shift": true, "option": true, "up": true},
        {"at": 1, "event": "key", "type": 14, "subtype": 7, "data1": 2560},
        {"at": 2, "event": "state"}
    )");
    EXPECT_TRUE(w.reports.isEmpty()) << w.reports.join('\n').toStdString();
    EXPECT_TRUE(w.env.host().accessibility().isTrusted());
    ASSERT_EQ(w.seen.size(), 3);
    // Mute is key 7 and 0xB marks the release that "up" asked for: (7 << 16) | (0xB << 8) is
    // 0x70B00.
    EXPECT_EQ(w.seen[1].data1, (7 << 16) | (0xB << 8));
    EXPECT_TRUE(w.seen[1].shift && w.seen[1].option);
    EXPECT_EQ(w.seen[2].subtype, 7);
    const QJsonObject state = w.lastState();
    // The raw event's 2560 is 0x0A00, the same data1 as a volume-up press, so the tap swallows it
    // despite subtype 7. With volumeUp that makes two swallowed; the mute release passes.
    EXPECT_EQ(state["keys"].toObject(), (QJsonObject{{"swallowed", 2}, {"passed", 1}}));
    EXPECT_EQ(state["volume"].toDouble(), 0.25);
    EXPECT_EQ(state["muted"], true);
    EXPECT_EQ(state["brightness"].toDouble(), 0.75);
}

TEST(KeysScenarioEvents, BadFieldsAreReportedAndSkipped) {
    World w;
    w.play(R"(
        {"at": 0, "event": "key", "key": "louder"},
        {"at": 0, "event": "key", "type": 14},
        {"at": 0, "event": "tapDisabled", "reason": "bored"},
        {"at": 0, "event": "trust"},
        {"at": 0, "event": "brightness", "level": 2},
        {"at": 0, "event": "brightness", "level": 0.5},
        {"at": 0, "event": "copy", "text": 5},
        {"at": 0, "event": "copy", "text": "a", "types": "secret"}
    )");
    // All eight events are reported, even brightness 0.5, which is within range. No screens are
    // set in this test, whereas the one that accepts 0.75 sets a built-in screen first. Both
    // brightness reports share a wording, so seven texts are looked for.
    ASSERT_EQ(w.reports.size(), 8) << w.reports.join('\n').toStdString();
    for (const char* expected :
         {"\"key\" needs \"key\"", "\"key\" needs \"subtype\"", "\"tapDisabled\" needs \"reason\"",
          "\"trust\" needs \"trusted\"", "\"brightness\" needs \"level\"", "\"copy\" needs \"text\"",
          "\"copy\" needs \"types\""})
        EXPECT_TRUE(w.reports.join('\n').contains(expected)) << expected;
    EXPECT_TRUE(w.seen.isEmpty());
    EXPECT_EQ(w.env.host().pasteboard().changeCount(), 0) << "nothing copied";
}

TEST(KeysScenarioEvents, ADisabledNoticeReachesEveryTap) {
    World w;
    w.play(R"({"at": 0, "event": "tapDisabled", "reason": "timeout"})");
    ASSERT_EQ(w.seen.size(), 1);
    EXPECT_EQ(w.seen[0].type, EventTaps::kDisabledByTimeout);
    // Tap 1 is the one World installed. Its handler records the notice without turning the tap
    // back on, so it stays off.
    EXPECT_FALSE(w.env.host().eventTaps().isEnabled(1));
}

TEST(KeysScenarioEvents, ADisabledNoticeForClicksReachesOnlyTheClickWatch) {
    World w;
    QList<quint32> reasons;
    QObject::connect(&w.env.host().pointer(), &Pointer::clickWatchDisabled,
                     [&reasons](quint32 reason) { reasons.append(reason); });
    w.play(R"(
        {"at": 0, "event": "tapDisabled", "reason": "userInput", "target": "clicks"},
        {"at": 0, "event": "tapDisabled", "reason": "timeout", "target": "mouse"},
        {"at": 0, "event": "tapDisabled", "reason": "timeout", "target": 1}
    )");
    // Only the first event is delivered. The two with a bad target are dropped and don't fall back
    // to the keys, which would have put entries in seen.
    EXPECT_EQ(reasons, QList<quint32>{EventTaps::kDisabledByUserInput});
    EXPECT_FALSE(w.env.host().pointer().isClickWatchEnabled());
    EXPECT_TRUE(w.seen.isEmpty()) << "the keys' taps heard nothing";
    EXPECT_TRUE(w.env.host().eventTaps().isEnabled(1));
    ASSERT_EQ(w.reports.size(), 2) << w.reports.join('\n').toStdString();
    EXPECT_TRUE(w.reports[0].contains("\"tapDisabled\" needs \"target\": keys or clicks"));
}

TEST(KeysScenarioEvents, ReduceMotionSetsTheSystemsSetting) {
    World w;
    // A reference to the live object, so each check below sees the setting as the latest event
    // left it.
    const Accessibility& accessibility = w.env.host().accessibility();
    EXPECT_FALSE(accessibility.reducesMotion()) << "off until a scenario says otherwise";
    w.play(R"({"at": 0, "event": "reduceMotion", "on": true})");
    EXPECT_TRUE(accessibility.reducesMotion());
    w.play(R"({"at": 0, "event": "reduceMotion", "on": "yes"})");
    EXPECT_TRUE(accessibility.reducesMotion()) << "a bad value changes nothing";
    EXPECT_TRUE(w.reports.join('\n').contains("\"reduceMotion\" needs \"on\"")) << w.reports.join('\n').toStdString();
    w.play(R"({"at": 0, "event": "reduceMotion", "on": false})");
    EXPECT_FALSE(accessibility.reducesMotion());
}
