/*
 * Checks the clipboard tab as the hovered island shows it: the empty message, the four-row limit,
 * shortening of long texts and the mark on a copied row. Card puts the model into that state and
 * draws the island; the tests then look at the recorded texts, the named hit regions and the
 * pixels.
 */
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
#include "ui/DrawnTexts.h"
#include "ui/FrameTime.h"
#include "widgets/ClipboardView.h"

#include <gtest/gtest.h>

namespace {

const NotchGeometry kNotch{200, 38, true};

// Each item gets an id of its own, so clips with equal text stay distinct.
ClipItem clip(const QString& text) { return ClipItem{QUuid::createUuid(), text, {}}; }

// The hovered island of display 1 on the clipboard tab.
struct Card : DrawnFrame {
    // Members are built in this order and depend on it: model takes env, and view takes model and
    // cards.
    TestHost env;
    FixedTextMeasurer fixed;
    TestCards cards;
    TestModel model{env};
    IslandView view{model, kNotch, 1, cards};

    explicit Card(QList<ClipItem> clips) {
        Settings::clipboardHistory.write(env.defaults(), true);  // the tab is offered only then
        model.setClips(std::move(clips));
        model.setSection(IslandSection::clipboard);
        model.setHoveredDisplay(1);
        model.setIsHovered(true);
        // Comes after the model is filled, so that the view takes in the state set above before
        // the first draw.
        view.sync(FrameTime::now(env.clock()));
    }
    void draw() { drawFrame(view, env.clock()); }
    // Also finds a text that was cut short, by its whole wording.
    const DrawnTexts::Text* text(const QString& wanted) const { return textOrWhole(wanted); }
    QStringList rows() const {
        QStringList names;
        for (const auto& region : view.hits().regions())
            if (region.name.startsWith("clipboard.row.")) names.append(region.name);
        return names;
    }
    // The region must be on the card, so call this after draw() and with the name of a row that
    // exists.
    int green(const QString& region) const {
        const QRect rect = view.hits().named(region)->rect.toAlignedRect();
        return ImageChecks::count(
            image, [](const QColor& c) { return ImageChecks::near(c, ClipboardView::green(), 40); }, rect);
    }
};

}  // namespace

TEST(ClipboardView, AnEmptyHistorySaysSoWithoutAHint) {
    Card card({});
    card.draw();
    EXPECT_NE(card.text("Nothing copied yet"), nullptr);
    EXPECT_EQ(card.text("Clipboard"), nullptr);
    EXPECT_EQ(card.text("click to copy"), nullptr);
    EXPECT_TRUE(card.rows().isEmpty());
}

TEST(ClipboardView, ListsTheFourNewestOnOneLineEach) {
    // Five clips, newest first: the fifth, "e", is the one left out.
    Card card({clip("first\nsecond line"), clip("b"), clip("c"), clip("d"), clip("e")});
    card.draw();
    EXPECT_NE(card.text("Clipboard"), nullptr);
    EXPECT_NE(card.text("click to copy"), nullptr);
    EXPECT_EQ(card.rows(), (QStringList{"clipboard.row.0", "clipboard.row.1", "clipboard.row.2", "clipboard.row.3"}));
    EXPECT_NE(card.text("first second line"), nullptr) << "line feeds shown as spaces";
    EXPECT_EQ(card.text("e"), nullptr) << "only four rows";

    Card longOne({clip(QString(400, 'x'))});
    longOne.draw();
    const auto* row = longOne.text(QString(400, 'x'));
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row->text, row->full) << "cut short at its end";
    EXPECT_LE(row->rect.right(), longOne.view.hits().named("clipboard.row.0")->rect.right());
}

TEST(ClipboardView, OnlyTheCopiedRowTurnsGreen) {
    QList<ClipItem> clips{clip("one"), clip("two"), clip("three")};
    Card card(clips);
    // Card received a copy of the list with the same ids, so this names its second row.
    card.model.setCopied(clips[1].id);
    card.draw();
    EXPECT_NE(card.text("Copied"), nullptr);
    // "Copied" takes the place of the clip's text instead of standing beside it.
    EXPECT_EQ(card.text("two"), nullptr);
    EXPECT_GT(card.green("clipboard.row.1"), 20);
    EXPECT_EQ(card.green("clipboard.row.0"), 0);
    EXPECT_EQ(card.green("clipboard.row.2"), 0);
}
