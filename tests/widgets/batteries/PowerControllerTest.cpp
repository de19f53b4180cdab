/*
 * Checks how the Mac's power sources become a PowerReading and when a change raises the charging
 * card. PowerSource::read is tried on hand-made maps. In the controller tests, setting the
 * simulated sources sends a notice; the controller then reads once, compares the plug with the one
 * it remembers and, when they differ, logs a line and puts the reading in the model for four
 * seconds. The remembered plug is updated even while the card is switched off.
 */
#include "base/SettingsKeys.h"
#include "model/IslandModel.h"
#include "platform/sim/machine/SimPowerSources.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "widgets/batteries/PowerController.h"
#include "widgets/batteries/PowerSource.h"

#include <gtest/gtest.h>

namespace {

// A negative time leaves its key out, while 0 is written, so a test can tell a missing estimate
// from one that is too small.
QVariantMap battery(qlonglong current, bool charging, bool plugged, qlonglong toFull = -1, qlonglong toEmpty = -1) {
    QVariantMap d{{"Type", "InternalBattery"},
                  {"Current Capacity", current},
                  {"Max Capacity", qlonglong(100)},
                  {"Is Charging", charging},
                  {"Power Source State", plugged ? "AC Power" : "Battery Power"}};
    if (toFull >= 0) d["Time to Full Charge"] = toFull;
    if (toEmpty >= 0) d["Time to Empty"] = toEmpty;
    return d;
}

// The controller is built but not started, so a test can first set the remembered plug and the
// settings it needs.
struct Charger {
    TestHost env;
    TestModel model{env};
    SimPowerSources& sources = env.host().powerSources();
    PowerController controller{model, {env.clock(), sources, env.defaults()}};

    int logged(const QString& message) const { return int(env.logMessages().count(message)); }
};

}  // namespace

TEST(PowerSource, ReadTakesTheFirstInternalBatteryAndTreatsWrongTypesAsMissing) {
    // Placed before the battery in one row, it shows that read searches by type and does not
    // simply take the first source.
    const QVariantMap ups{{"Type", "UPS"}, {"Current Capacity", qlonglong(10)}};
    // The charge is current ÷ maximum: 3000 of 4000 gives 0.75. The time left is the time to full
    // while charging and the time to empty otherwise, so the same pair 40 and 300 gives 40 in one
    // row and 300 in the next. A maximum given as text counts as missing and so as 100, but one of
    // 0 is present and gives no charge.
    const struct {
        const char* why;
        QList<QVariantMap> sources;
        std::optional<PowerReading> reading;
    } cases[] = {
        {"no sources", {}, std::nullopt},
        {"no internal battery", {ups}, std::nullopt},
        {"Type not a text", {{{"Type", 3}}}, std::nullopt},
        {"charging with a time to full", {ups, battery(80, true, true, 40, 300)}, PowerReading{0.8, true, true, 40}},
        {"on battery with a time to empty",
         {battery(45, false, false, 40, 300)},
         PowerReading{0.45, false, false, 300}},
        {"an estimate below 1 is none", {battery(45, false, false, -1, 0)}, PowerReading{0.45, false, false, {}}},
        {"every key missing", {{{"Type", "InternalBattery"}}}, PowerReading{0, false, false, {}}},
        {"wrong-typed keys",
         {{{"Type", "InternalBattery"},
           {"Current Capacity", "80"},
           {"Max Capacity", "200"},
           {"Is Charging", "yes"},
           {"Power Source State", true},
           {"Time to Empty", 12.5}}},
         PowerReading{0, false, false, {}}},
        {"a missing maximum counts as 100",
         {{{"Type", "InternalBattery"}, {"Current Capacity", 37.0}}},
         PowerReading{0.37, false, false, {}}},
        {"a maximum below 1 gives no charge",
         {{{"Type", "InternalBattery"}, {"Current Capacity", qlonglong(50)}, {"Max Capacity", qlonglong(0)}}},
         PowerReading{0, false, false, {}}},
        {"a maximum of its own",
         {{{"Type", "InternalBattery"}, {"Current Capacity", qlonglong(3000)}, {"Max Capacity", qlonglong(4000)}}},
         PowerReading{0.75, false, false, {}}},
    };
    for (const auto& c : cases) EXPECT_EQ(PowerSource::read(c.sources), c.reading) << c.why;
}

TEST(PowerController, APlugChangeShowsTheCardForFourSecondsAndOtherChangesDoNothing) {
    Charger c;
    // With unplugged remembered, the first plugged notice below counts as a change.
    c.controller.setLastPlugged(false);
    c.controller.start();
    EXPECT_EQ(c.model.power(), std::nullopt) << "no card at launch";

    c.sources.setSources({battery(80, true, true, 40)});
    EXPECT_EQ(c.model.power(), (PowerReading{0.8, true, true, 40}));
    EXPECT_EQ(c.logged("power: Charging at 80%"), 1);
    EXPECT_EQ(c.controller.lastPlugged(), true);

    c.env.clock().advance(3);
    // This must neither update the card nor prolong it: it still shows 80, and is gone 4.01 s
    // after it went up.
    c.sources.setSources({battery(82, true, true, 35)});
    EXPECT_EQ(c.model.power(), (PowerReading{0.8, true, true, 40})) << "the plug did not change";
    c.env.clock().advance(1.01);
    EXPECT_EQ(c.model.power(), std::nullopt);

    // Out and in again within the 4 s: the new change replaces the card and restarts its time.
    c.sources.setSources({battery(12, false, false, -1, 50)});
    EXPECT_EQ(c.logged("power: On battery at 12%"), 1);
    c.env.clock().advance(3);
    // The level stays at 12 and only the plug changes, which is enough to replace the card.
    c.sources.setSources({battery(12, false, true)});
    EXPECT_EQ(c.logged("power: Plugged in at 12%"), 1);
    // Six seconds after the first of the two cards, but only three after the second, so the card
    // is still up.
    c.env.clock().advance(3);
    EXPECT_TRUE(c.model.power().has_value());
    c.env.clock().advance(1.01);
    EXPECT_EQ(c.model.power(), std::nullopt);
    // The four are the four setSources calls above; start() itself reads nothing.
    EXPECT_EQ(c.sources.reads(), 4) << "one read per notice, no polling";
}

TEST(PowerController, AFirstReadingAfterNoneShowsTheCard) {
    Charger c;
    c.controller.start();
    // A notice without a battery gives no reading, so nothing is remembered about the plug.
    c.sources.setSources({});
    EXPECT_EQ(c.controller.lastPlugged(), std::nullopt);
    // Plugged in differs from nothing remembered, so the card shows. Not charging at 100 is logged
    // as fully charged, where the same state at 12 was logged as plugged in.
    c.sources.setSources({battery(100, false, true)});
    EXPECT_EQ(c.model.power(), (PowerReading{1.0, false, true, {}}));
    EXPECT_EQ(c.logged("power: Fully charged at 100%"), 1);
}

TEST(PowerController, SwitchedOffItFollowsThePlugSilentlyAndStopClearsTheCardAtOnce) {
    Charger c;
    c.controller.setLastPlugged(false);
    Settings::chargingIndicator.write(c.env.defaults(), false);
    c.controller.start();
    c.sources.setSources({battery(50, true, true)});
    EXPECT_EQ(c.model.power(), std::nullopt);
    EXPECT_EQ(c.controller.lastPlugged(), true) << "followed even with the card off";
    EXPECT_TRUE(c.env.logMessages().filter("power:").isEmpty());

    Settings::chargingIndicator.write(c.env.defaults(), true);
    // The plug was already remembered as in while the card was off, so this notice brings a new
    // level but no change.
    c.sources.setSources({battery(60, true, true)});
    EXPECT_EQ(c.model.power(), std::nullopt) << "no stale change once switched on";

    // Unplugging is a real change and puts up the card that stop() then has to clear without the
    // clock moving.
    c.sources.setSources({battery(60, false, false)});
    ASSERT_TRUE(c.model.power().has_value());
    c.controller.stop();
    EXPECT_EQ(c.model.power(), std::nullopt);
    EXPECT_FALSE(c.controller.isFollowing());
    // Sent while stopped, so the controller goes on remembering unplugged although the power is
    // back.
    c.sources.setSources({battery(60, true, true)});
    EXPECT_EQ(c.model.power(), std::nullopt) << "stopped: no notices";
    EXPECT_EQ(c.controller.lastPlugged(), false);

    // Started again, the first notice compares with the plug seen before the stop.
    c.controller.start();
    c.controller.start();
    // Nothing was plugged in between this notice and the last, but the remembered plug is still
    // false, so the card shows.
    c.sources.setSources({battery(61, true, true)});
    EXPECT_TRUE(c.model.power().has_value());
    EXPECT_EQ(c.logged("power: Charging at 61%"), 1) << "one connection however often started";
}
