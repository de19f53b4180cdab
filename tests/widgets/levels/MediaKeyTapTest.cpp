/*
 * Sends simulated media key events through MediaKeyTap and checks what becomes of them: the key is
 * swallowed or passed on, the output or the display takes a new level, and a card reports it.
 * decode() picks the level keys out of the events and gives each its step; the running tap then
 * reads the level, clamps the sum, writes it and reports the card. If any of that fails, the key
 * goes on to the system and no card appears. The last test checks the symbol that a level card
 * shows.
 */
#include "model/widgets/LevelHUD.h"
#include "support/TestHost.h"
#include "support/TestScreens.h"
#include "widgets/levels/LevelHUDView.h"
#include "widgets/levels/MediaKeyTap.h"

#include <QRegularExpression>

#include <cmath>

#include <gtest/gtest.h>

namespace {

using Key = MediaKeyTap::Key;

// Builds an event with the key code above bit 16 of data1 and the key state in the eight bits from
// bit 8. Code 7 with the state 0xA gives 0x70A00. The defaults describe a key-down that decode()
// accepts, so a test changes only the part it wants to be wrong.
SystemEvent keyEvent(int code, int state = 0xA, int subtype = 8, quint32 type = EventTaps::kSystemDefined) {
    SystemEvent event;
    event.type = type;
    event.subtype = subtype;
    event.data1 = (qint64(code) << 16) | (qint64(state) << 8);
    return event;
}

// A trusted tap on the simulated session, the cards it reports, and a
// default output at some volume.
struct Keys {
    TestHost env;
    QList<LevelHUD> cards;
    // Comes after env and cards, which it uses, so it is destroyed before them. Its callback holds
    // this object's address, so a Keys has to stay where it was made.
    MediaKeyTap tap{env.host().eventTaps(), env.host().accessibility(),
                    [this](const LevelHUD& hud) { cards.append(hud); }};

    explicit Keys(std::optional<float> volume = 0.5f, std::optional<bool> muted = false) {
        // Has to come before start(), which does nothing for a process that isn't trusted.
        env.host().accessibility().setTrusted(true);
        // With neither value given there is no output at all; with just one, the device lacks the
        // other control.
        if (volume || muted) output(volume, muted);
        tap.start();
    }
    void output(std::optional<float> volume, std::optional<bool> muted) {
        env.host().audioHardware().addDevice(
            AudioDevice{.id = 7, .transport = AudioTransport::BuiltIn, .volume = volume, .muted = muted});
        env.host().audioHardware().setDefaultOutputDevice(7);
    }
    // Returns a copy as the device stands now, so call it again after a press to see the change.
    // It needs an output to have been added.
    AudioDevice device() { return *env.host().audioHardware().device(7); }
    EventTaps::Answer press(Key key, bool fine = false) {
        SystemEvent event = keyEvent(int(key));
        // The small step takes Shift and Option together, so both are set from the one flag.
        event.shift = event.option = fine;
        return env.host().eventTaps().deliver(event);
    }
    QStringList keyLines() const { return env.logMessages().filter(QRegularExpression("^keys: ")); }
};

}  // namespace

TEST(MediaKeyTap, DecodesOnlyKeyDownsOfTheLevelKeys) {
    const struct {
        SystemEvent event;
        std::optional<Key> key;
        const char* why;
    } cases[] = {
        {keyEvent(0), Key::volumeUp, "sound up"},
        {keyEvent(1), Key::volumeDown, "sound down"},
        {keyEvent(2), Key::brightnessUp, "brightness up"},
        {keyEvent(3), Key::brightnessDown, "brightness down"},
        {keyEvent(7), Key::mute, "mute"},
        {keyEvent(0, 0xA), Key::volumeUp, "a first press"},
        {[] {
             auto e = keyEvent(1);
             e.data1 |= 1;
             return e;
         }(),
         Key::volumeDown, "the repeat bit is ignored"},
        {keyEvent(0, 0xB), std::nullopt, "key-up"},
        {keyEvent(4), std::nullopt, "code 4"},
        {keyEvent(5), std::nullopt, "code 5 (keyboard backlight)"},
        {keyEvent(6), std::nullopt, "code 6"},
        {keyEvent(8), std::nullopt, "code 8"},
        {keyEvent(16), std::nullopt, "a media-transport key"},
        {keyEvent(0, 0xA, 7), std::nullopt, "another subtype"},
        {keyEvent(0, 0xA, 8, 10), std::nullopt, "a key-down of the keyboard"},
    };
    // A fresh event is decoded for each row without a running tap, as decode() needs nothing but
    // the event.
    for (const auto& c : cases) {
        const auto press = MediaKeyTap::decode(c.event);
        EXPECT_EQ(press ? std::optional(press->key) : std::nullopt, c.key) << c.why;
    }
    // The coarse step is a sixteenth of the full range and the fine one a quarter of that, a
    // sixty-fourth.
    SystemEvent fine = keyEvent(0);
    EXPECT_EQ(MediaKeyTap::decode(fine)->step, 0.0625f);
    fine.shift = true;
    EXPECT_EQ(MediaKeyTap::decode(fine)->step, 0.0625f) << "Shift alone keeps the coarse step";
    fine.option = true;
    EXPECT_EQ(MediaKeyTap::decode(fine)->step, 0.015625f);
}

TEST(MediaKeyTap, VolumeKeysStepTheOutputAndShowTheClampedLevel) {
    // Each expected volume is the old one plus or minus the step, held to 0 to 1: 0.97 + 0.0625 =
    // 1.0325 becomes 1, 0.05 - 0.015625 = 0.034375, and 0.034375 - 0.0625 becomes 0.
    const struct {
        float volume;
        bool muted;
        Key key;
        bool fine;
        float expectedVolume;
        bool expectedMuted;
        int percent;
        const char* symbol;
    } cases[] = {
        {0.97f, false, Key::volumeUp, false, 1.0f, false, 100, "speaker.wave.3.fill"},
        {0.05f, false, Key::volumeDown, true, 0.034375f, false, 3, "speaker.wave.1.fill"},
        {0.034375f, false, Key::volumeDown, false, 0.0f, false, 0, "speaker.slash.fill"},
        {0.4f, true, Key::volumeUp, false, 0.4625f, false, 46, "speaker.wave.2.fill"},
        {0.4f, true, Key::volumeDown, false, 0.3375f, true, 34, "speaker.wave.1.fill"},
    };
    for (const auto& c : cases) {
        // A new host for each case, so no volume, mute or card is left over from the one before.
        Keys keys(c.volume, c.muted);
        EXPECT_EQ(keys.press(c.key, c.fine), EventTaps::Answer::swallow);
        // The front card is read next, so the test must end here if none was reported.
        ASSERT_EQ(keys.cards.size(), 1);
        const LevelHUD& card = keys.cards.front();
        EXPECT_NEAR(*keys.device().volume, c.expectedVolume, 1e-6) << c.volume;
        EXPECT_EQ(*keys.device().muted, c.expectedMuted) << "up unmutes, down leaves the mute";
        EXPECT_EQ(card.kind, LevelHUD::Kind::volume);
        EXPECT_FALSE(card.isMuted) << "a volume step's card is never the muted one";
        // The percentage is rounded but the symbol goes by the exact value: 0.3375 shows as 34,
        // yet it is below the 0.34 where the second wave begins.
        EXPECT_EQ(LevelHUDView::percent(card), c.percent);
        EXPECT_EQ(card.symbol(), c.symbol);
        EXPECT_EQ(card.app, std::nullopt);
    }
}

TEST(MediaKeyTap, MuteTogglesTheOutputAndItsCard) {
    Keys keys(0.5f, false);
    EXPECT_EQ(keys.press(Key::mute), EventTaps::Answer::swallow);
    EXPECT_TRUE(*keys.device().muted);
    // The card carries the volume as well as the mute, so unmuting can show the level again at
    // once.
    EXPECT_EQ(keys.cards.back(), (LevelHUD{LevelHUD::Kind::volume, 0.5f, true, std::nullopt}));
    EXPECT_EQ(keys.cards.back().symbol(), "speaker.slash.fill");
    keys.press(Key::mute);
    EXPECT_FALSE(*keys.device().muted);
    EXPECT_EQ(keys.cards.back().symbol(), "speaker.wave.2.fill");
}

TEST(MediaKeyTap, LevelsThatFailPassTheKeyOnWithoutACard) {
    {
        Keys keys(std::nullopt, std::nullopt);
        EXPECT_EQ(keys.press(Key::volumeUp), EventTaps::Answer::pass) << "no default output";
        EXPECT_EQ(keys.press(Key::mute), EventTaps::Answer::pass);
        EXPECT_TRUE(keys.cards.isEmpty());
    }
    {
        Keys keys(0.5f, std::nullopt);
        EXPECT_EQ(keys.press(Key::mute), EventTaps::Answer::pass) << "an output without a mute control";
        // device() gives a copy, so the changed device has to be added again under the same id to
        // take effect.
        AudioDevice refusing = keys.device();
        refusing.failsWrites = true;
        keys.env.host().audioHardware().addDevice(refusing);
        // The volume can still be read here. The key is passed on because the write fails, so the
        // card must wait for the write to succeed.
        EXPECT_EQ(keys.press(Key::volumeDown), EventTaps::Answer::pass) << "a volume that can't be written";
        EXPECT_TRUE(keys.cards.isEmpty());
    }
    {
        Keys keys;
        keys.env.host().screens().setScreens({TestScreens::notchedBuiltIn()});
        const quint32 display = TestScreens::notchedBuiltIn().displayID;
        // Set while the functions are still there, so the check below can tell that the key left
        // the level alone.
        keys.env.host().displayBrightness().setLevel(display, 0.5f);
        keys.env.host().displayBrightness().setInstalled(false);
        EXPECT_EQ(keys.press(Key::brightnessUp), EventTaps::Answer::pass) << "without the display functions";
        EXPECT_TRUE(keys.cards.isEmpty());
        EXPECT_EQ(*keys.env.host().displayBrightness().level(display), 0.5f);
        // Counts the keys handed on by this host's session, one press in this block.
        EXPECT_EQ(keys.env.host().eventTaps().passed(), 1);
    }
}

TEST(MediaKeyTap, BrightnessKeysStepTheBuiltInDisplay) {
    Keys keys;
    // The built-in display is second in the list, so it has to be found by what it is and not by
    // its place.
    keys.env.host().screens().setScreens({TestScreens::studio(2), TestScreens::notchedBuiltIn()});
    const quint32 builtIn = TestScreens::notchedBuiltIn().displayID;
    keys.env.host().displayBrightness().setLevel(builtIn, 0.97f);
    EXPECT_EQ(keys.press(Key::brightnessUp), EventTaps::Answer::swallow);
    EXPECT_EQ(*keys.env.host().displayBrightness().level(builtIn), 1.0f) << "clamped before it is written";
    EXPECT_EQ(keys.cards.back(), (LevelHUD{LevelHUD::Kind::brightness, 1.0f, false, std::nullopt}));
    keys.env.host().displayBrightness().setLevel(builtIn, 0.3f);
    keys.press(Key::brightnessDown, true);
    // A fine step down: 0.3 - 0.015625 = 0.284375, which is below 0.34 and so shows the small sun.
    EXPECT_NEAR(keys.cards.back().value, 0.284375f, 1e-6);
    EXPECT_EQ(keys.cards.back().symbol(), "sun.min.fill");
    // Without a level to start from there is nothing to step, so the key is passed on as when a
    // write fails.
    keys.env.host().displayBrightness().setReadable(builtIn, false);
    EXPECT_EQ(keys.press(Key::brightnessUp), EventTaps::Answer::pass);
}

TEST(MediaKeyTap, StartsOnlyWhenTrustedAndAlwaysLogsItsStop) {
    TestHost env;
    SimEventTaps& taps = env.host().eventTaps();
    // No card callback is given, as this test sends no key and looks only at starting, stopping
    // and the log.
    MediaKeyTap tap(taps, env.host().accessibility(), {});
    const auto keyLines = [&env] { return env.logMessages().filter(QRegularExpression("^keys: ")); };
    tap.start();
    EXPECT_FALSE(tap.isRunning());
    EXPECT_TRUE(taps.calls().isEmpty()) << "untrusted: nothing installed";
    EXPECT_TRUE(keyLines().isEmpty()) << "and nothing logged";

    env.host().accessibility().setTrusted(true);
    // Trusted now, but the system turns the tap down. Unlike the untrusted start, this one is
    // logged.
    taps.setRefusing(true);
    tap.start();
    EXPECT_FALSE(tap.isRunning());
    EXPECT_EQ(keyLines(), QStringList{"keys: couldn't create the event tap"});

    // The failed start must leave nothing behind that would keep a later one from working.
    taps.setRefusing(false);
    tap.start();
    tap.start();
    EXPECT_TRUE(tap.isRunning());
    EXPECT_EQ(keyLines().last(), "keys: watching volume and brightness");
    EXPECT_EQ(keyLines().size(), 2) << "a second start while running does nothing";

    tap.stop();
    tap.stop();
    EXPECT_FALSE(taps.hasTap());
    // Skips the two lines logged by the starts: the refused one and the one that succeeded.
    EXPECT_EQ(keyLines().mid(2), (QStringList{"keys: stopped", "keys: stopped"})) << "also when nothing ran";
}

TEST(MediaKeyTap, ADisabledNoticeEnablesTheTapAgain) {
    for (const quint32 reason : {EventTaps::kDisabledByTimeout, EventTaps::kDisabledByUserInput}) {
        Keys keys;
        // The system may switch a tap off, and it tells the tap with one of these two reasons. The
        // tap must turn itself on again, or the next key would go past it.
        keys.env.host().eventTaps().disableAll(reason);
        EXPECT_EQ(keys.press(Key::volumeUp), EventTaps::Answer::swallow) << reason;
        EXPECT_EQ(keys.cards.size(), 1);
    }
}

TEST(LevelHUD, SymbolFollowsKindAndLevel) {
    using K = LevelHUD::Kind;
    // The rows sit on both sides of each limit: 0.001 is still silent and 0.0011 is not, the
    // second wave begins at 0.34 and the third at 0.67, and the sun changes at 0.34. Muting gives
    // volume the slash but leaves music its note. A value that is not finite counts as silent for
    // sound, and not a number as dim for brightness.
    const struct {
        K kind;
        float value;
        bool muted;
        const char* symbol;
    } cases[] = {
        {K::volume, 0.5f, true, "speaker.slash.fill"},      {K::volume, 0.001f, false, "speaker.slash.fill"},
        {K::volume, 0.0011f, false, "speaker.wave.1.fill"}, {K::volume, 0.339f, false, "speaker.wave.1.fill"},
        {K::volume, 0.34f, false, "speaker.wave.2.fill"},   {K::volume, 0.669f, false, "speaker.wave.2.fill"},
        {K::volume, 0.67f, false, "speaker.wave.3.fill"},   {K::volume, NAN, false, "speaker.slash.fill"},
        {K::brightness, 0.33f, false, "sun.min.fill"},      {K::brightness, 0.34f, false, "sun.max.fill"},
        {K::brightness, NAN, false, "sun.min.fill"},        {K::music, 0.5f, true, "music.note"},
        {K::music, 0.0005f, false, "speaker.slash.fill"},   {K::music, NAN, false, "speaker.slash.fill"},
        {K::music, INFINITY, false, "speaker.slash.fill"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LevelHUD({c.kind, c.value, c.muted, std::nullopt}).symbol(), c.symbol)
            << int(c.kind) << " " << c.value << " " << c.muted;
}
