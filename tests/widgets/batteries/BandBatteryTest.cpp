/*
 * Checks the small battery label that the island's band draws before the cup: which device's level
 * it picks, with which symbol and colour, where it lands, and how often the Mac's battery is read
 * for it. The first two tests call the static choose and colour directly. The later band tests
 * push state through the model and the simulated power sources, paint a frame into an image and
 * look up the texts recorded while painting. Time moves only when a test advances the clock, and
 * the last test watches MacBattery without a band.
 */
#include "island/IslandSnapshots.h"
#include "island/IslandView.h"
#include "model/IslandSection.h"
#include "platform/sim/machine/SimPowerSources.h"
#include "support/FixedTextMeasurer.h"
#include "support/TestCards.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "ui/FrameTime.h"
#include "ui/Palette.h"
#include "ui/text/DrawnTexts.h"
#include "widgets/batteries/BandBattery.h"
#include "widgets/batteries/MacBattery.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using Label = BandBattery::Label;

// The maximum is fixed at 100, so percent maps straight to the charge: 80 is read as 0.8. The
// source never says it is charging, so plugged is the one thing that separates mains from battery
// here.
QVariantMap macSource(int percent, bool plugged) {
    return {{"Type", "InternalBattery"},
            {"Current Capacity", percent},
            {"Max Capacity", 100},
            {"Is Charging", false},
            {"Power Source State", plugged ? "AC Power" : "Battery Power"}};
}

PowerReading mac(double charge, bool plugged = false) { return PowerReading{charge, false, plugged, {}}; }

// The program's band: the cards as registered at start, the label before the cup.
struct Band {
    // Members are built from top to bottom and the later ones take the earlier ones in their
    // constructors, so this order must stay. The view is built before the constructor body
    // registers the battery label in the same cards.
    TestHost env;
    FixedTextMeasurer fixed;
    TestCards cards;
    TestModel model{env};
    MacBattery battery{env.host().powerSources(), env.clock()};
    IslandView view{model, NotchGeometry{200, 38, true}, 1, cards};

    Band() {
        BandBattery::addTo(cards, model, battery);
        // The same display number the view was built with, so that hover(true) applies to this
        // view.
        model.setHoveredDisplay(1);
        model.setSection(IslandSection::timer);
    }
    void hover(bool on) { model.setIsHovered(on); }
    // The texts of one frame of the island.
    DrawnTexts frame() {
        DrawnTexts texts;
        QImage image(IslandSnapshots::kPanelSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // The recording opens before the painter starts and, as locals die in reverse order,
        // closes after the painter has ended.
        DrawnTexts::Recording recording(texts, &image);
        QPainter painter(&image);
        view.paint(painter, QSizeF(image.size()), FrameTime::now(env.clock()) + 10);
        return texts;
    }
    int reads() { return env.host().powerSources().reads(); }
};

// Gives the first exact match, or null when the word was not drawn. The pointer leads into the
// given texts, so keep the frame in a local when the result is used beyond one expression.
const DrawnTexts::Text* find(const DrawnTexts& texts, const QString& word) {
    for (const auto& t : texts.texts())
        if (t.text == word) return &t;
    return nullptr;
}

}  // namespace

TEST(BandBattery, ChoosesTheHeadphonesLowestThenTheirCaseThenTheMac) {
    // The three levels of a reading are left, right and case. With 100, 95 and 47 the answer is
    // 95: the case is lower but counts only when neither bud has a level.
    const struct {
        const char* what;
        std::optional<BatteryReading> headphones;
        std::optional<PowerReading> mac;
        std::optional<Label> expected;
    } rows[] = {
        {"the lower bud", BatteryReading{"Sam's AirPods Pro", 100, 95, 47}, mac(0.8), Label{"airpodspro", 95}},
        {"one bud", BatteryReading{"Studio Buds", {}, 33, 90}, mac(0.8), Label{"beats.studiobuds", 33}},
        {"the case when no bud is known", BatteryReading{"AirPods", {}, {}, 47}, mac(0.8), Label{"airpods.gen3", 47}},
        {"a reading without levels gives way to the Mac", BatteryReading{"Phones", {}, {}, {}}, mac(0.8),
         Label{"battery.75percent", 80}},
        {"no headphones", std::nullopt, mac(0.8, true), Label{"battery.100percent.bolt", 80}},
        {"headphones on a Mac without a battery", BatteryReading{"Phones", 15, 30, {}}, std::nullopt,
         Label{"headphones", 15}},
        {"nothing at all", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& row : rows) EXPECT_EQ(BandBattery::choose(row.headphones, row.mac), row.expected) << row.what;
}

TEST(BandBattery, MacSymbolsFollowTheRoundedLevelUnlessPluggedIn) {
    // The symbol changes halfway between the quarters, and the halfway point belongs to the upper
    // one: 0.124 gives 12 and the empty symbol, 0.125 gives 13 and the 25 symbol. These edges are
    // eighths, which a double holds exactly. When plugged in, the level no longer affects the
    // symbol.
    const struct {
        double charge;
        bool plugged;
        const char* symbol;
        int percent;
    } rows[] = {
        {0.124, false, "battery.0percent", 12},     {0.125, false, "battery.25percent", 13},
        {0.374, false, "battery.25percent", 37},    {0.375, false, "battery.50percent", 38},
        {0.624, false, "battery.50percent", 62},    {0.625, false, "battery.75percent", 63},
        {0.874, false, "battery.75percent", 87},    {0.875, false, "battery.100percent", 88},
        {1.0, false, "battery.100percent", 100},    {0.4, true, "battery.100percent.bolt", 40},
        {0.05, true, "battery.100percent.bolt", 5}, {0.0, false, "battery.0percent", 0},
    };
    for (const auto& row : rows) {
        const auto label = BandBattery::choose(std::nullopt, mac(row.charge, row.plugged));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->symbol, row.symbol) << row.charge;
        EXPECT_EQ(label->percent, row.percent) << row.charge;
    }
    // 20 is the last level in failure red; from 21 on the label has the dimmed text colour.
    EXPECT_EQ(BandBattery::colour(20), Palette::failure());
    EXPECT_EQ(BandBattery::colour(21), Palette::withOpacity(Palette::text(), 0.6));
}

TEST(BandBattery, DrawnBeforeTheCupAndNeverForWiredHeadphones) {
    Band band;
    // Setting the sources sends the notice on which MacBattery takes its reading, so the label has
    // a level before the first frame.
    band.env.host().powerSources().setSources({macSource(80, false)});
    band.hover(true);
    const DrawnTexts texts = band.frame();
    const auto* label = find(texts, "80%");
    ASSERT_TRUE(label) << "the Mac's level in the band";
    EXPECT_EQ(label->points, 10);
    EXPECT_NEAR(label->opacity, 0.6, 0.01);
    const auto cup = band.view.hits().named("caffeine");
    ASSERT_TRUE(cup);
    // The label ends 8 points before the cup.
    const double numberWidth = band.fixed.width("80%", TextMeasurer::systemFont(10, QFont::Medium));
    // The number's end is worked out from its left edge plus its measured width, in the font the
    // label should use, and not from the right side of its rect.
    EXPECT_NEAR(label->rect.left() + numberWidth, cup->rect.left() - 8, 0.01);

    // Wired headphones never reach the band; a low headphone level shows in failure red.
    band.model.setWired(BatteryReading{"USB Audio Interface", {}, {}, {}});
    // The headphones now win over the Mac's 80, and 20 is the lower of 20 and 95 as well as the
    // last red level.
    band.model.setBattery(BatteryReading{"Sam's AirPods Pro", 20, 95, 47});
    const DrawnTexts low = band.frame();
    ASSERT_TRUE(find(low, "20%"));
    EXPECT_EQ(find(low, "20%")->colour, Palette::failure());
    EXPECT_FALSE(find(low, "80%"));

    // No battery at all: no label, and the cup alone at the trailing edge.
    band.model.setBattery(std::nullopt);
    band.env.host().powerSources().setSources({});
    const DrawnTexts none = band.frame();
    EXPECT_FALSE(find(none, "80%"));
    EXPECT_EQ(BandBattery(band.model, band.battery).width(), 0);
}

TEST(BandBattery, TheMacIsReadAtStartAtPowerNoticesAndAtTheMinuteTickOnly) {
    Band band;
    // MacBattery takes this one while the band is being built, before any hover or painting.
    EXPECT_EQ(band.reads(), 1) << "one reading at start";
    band.hover(true);
    band.env.host().powerSources().setSources({macSource(80, false)});
    EXPECT_EQ(band.reads(), 2) << "the change notice reads once";
    ASSERT_TRUE(band.battery.reading());
    EXPECT_EQ(band.battery.reading()->percent(), 80);

    // The model publishes many times a second while lyrics play; the band
    // redraws each time, from the copy.
    for (int i = 0; i < 200; ++i) {
        // Each round paints a whole frame. If painting read the power sources, the count after the
        // loop would be at least 202 instead of 2.
        band.model.setShakes(i);
        ASSERT_TRUE(find(band.frame(), "80%"));
    }
    EXPECT_EQ(band.reads(), 2);

    // A level that moved without a notice shows at the next minute's tick.
    auto& sources = band.env.host().powerSources();
    // With its signals blocked, setSources cannot send the change notice, so 79 waits there
    // unread.
    sources.blockSignals(true);
    sources.setSources({macSource(79, false)});
    sources.blockSignals(false);
    // The clock has not moved in this test until now, so 59 s stops just short of the tick and one
    // more second completes the minute.
    band.env.clock().advance(59);
    EXPECT_EQ(band.reads(), 2);
    EXPECT_TRUE(find(band.frame(), "80%"));
    band.env.clock().advance(1);
    EXPECT_EQ(band.reads(), 3);
    EXPECT_TRUE(find(band.frame(), "79%"));

    // Off screen, nothing ticks.
    band.hover(false);
    EXPECT_FALSE(band.battery.isTicking());
    // Ten minutes that would bring further reads if the tick still ran.
    band.env.clock().advance(600);
    EXPECT_EQ(band.reads(), 3);
    band.hover(true);
    EXPECT_TRUE(band.battery.isTicking());
}

TEST(MacBattery, ReportsOnlyAChangedReading) {
    TestHost env;
    MacBattery battery(env.host().powerSources(), env.clock());
    EXPECT_FALSE(battery.reading()) << "no internal battery";
    int changes = 0;
    QObject::connect(&battery, &MacBattery::changed, [&changes] { ++changes; });
    env.host().powerSources().setSources({macSource(50, true)});
    // The second notice brings an equal reading, so the signal must not be sent again.
    env.host().powerSources().setSources({macSource(50, true)});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(battery.reading(), (PowerReading{0.5, false, true, {}}));
}
