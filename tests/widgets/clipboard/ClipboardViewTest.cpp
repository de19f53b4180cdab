/*
 * Draws the clipboard tab of a hovered island and checks its rows, its texts and the green mark on
 * a copied row. Card switches the history on, fills the model and syncs the view; after that each
 * draw produces the image, the recorded texts and the hit regions that the tests look up. The
 * animation test moves the simulated clock to chosen moments after a copy and compares opacities,
 * green pixels and the view's remaining motions at each.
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
#include "ui/FrameTime.h"
#include "ui/text/DrawnTexts.h"
#include "widgets/clipboard/ClipboardView.h"

#include <gtest/gtest.h>

namespace {

const NotchGeometry kNotch{200, 38, true};

ClipItem clip(const QString& text) { return ClipItem{QUuid::createUuid(), text, {}}; }

// The hovered island of display 1 on the clipboard tab.
struct Card : DrawnFrame {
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
        // Comes after all the model settings, so that the view has taken in the hover and the tab
        // before the first draw.
        view.sync(FrameTime::now(env.clock()));
    }
    void draw() { drawFrame(view, env.clock()); }
    // Finds a text by what is drawn or by its whole wording, so a row cut short at its end is
    // still found under its full text.
    const DrawnTexts::Text* text(const QString& wanted) const { return textOrWhole(wanted); }
    QStringList rows() const {
        QStringList names;
        for (const auto& region : view.hits().regions())
            if (region.name.startsWith("clipboard.row.")) names.append(region.name);
        return names;
    }
    int green(const QString& region) const {
        // Needs a region the view currently has. Its edges are widened to whole pixels, so no
        // partly covered pixel is left out of the count.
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
    card.model.setCopied(clips[1].id);
    card.draw();
    EXPECT_NE(card.text("Copied"), nullptr);
    // The mark takes the place of the row's text rather than standing beside it.
    EXPECT_EQ(card.text("two"), nullptr);
    EXPECT_GT(card.green("clipboard.row.1"), 20);
    EXPECT_EQ(card.green("clipboard.row.0"), 0);
    EXPECT_EQ(card.green("clipboard.row.2"), 0);
}

TEST(ClipboardView, TheCopiedMarkSpringsInAndEasesOutAsAFunctionOfTime) {
    QList<ClipItem> clips{clip("one"), clip("two"), clip("three")};
    Card card(clips);
    card.draw();
    card.model.setCopied(clips[1].id);
    const double copiedAt = FrameTime::now(card.env.clock());
    const QSizeF panel(IslandSnapshots::kPanelSize);
    // A text that isn't drawn counts as opacity 0, so the same comparisons hold at both ends of a
    // fade.
    const auto opacity = [&card](const QString& text) {
        const auto* drawn = card.text(text);
        return drawn ? drawn->opacity : 0.0;
    };
    struct Case {
        double after;                  // seconds since the copy
        double copiedLow, copiedHigh;  // the opacity of "Copied" lies in between; the text fades the other way
        bool moving;
    };
    const Case springIn[] = {
        {0.03, 0.05, 0.6, true},
        {0.1, 0.6, 1, true},
        {0.9, 1, 1, false},
    };
    // Starts below zero so that the first frame passes even if no pixel is green yet.
    int greenBefore = -1;
    for (const auto& c : springIn) {
        // The last argument is the time still to go until the wanted moment: from 0.03 s to 0.1 s
        // it is 0.07 s. The cases must therefore stay in rising order.
        card.drawFrame(card.view, card.env.clock(), copiedAt + c.after - FrameTime::now(card.env.clock()));
        EXPECT_GE(opacity("Copied"), c.copiedLow) << c.after;
        EXPECT_LE(opacity("Copied"), c.copiedHigh) << c.after;
        // A row's text rests at opacity 0.9 and fades against the mark: with "Copied" at 0.5 the
        // text is expected at 0.45, and at 0 once the mark has fully come in.
        EXPECT_NEAR(opacity("two"), c.copiedHigh == 1 && c.copiedLow == 1 ? 0 : 0.9 * (1 - opacity("Copied")), 0.01)
            << c.after;
        // Motions are what make the island ask for frames, so they must last as long as the spring
        // moves and be gone by 0.9 s.
        EXPECT_EQ(!card.view.motions(panel, FrameTime::now(card.env.clock())).empty(), c.moving) << c.after;
        const int green = card.green("clipboard.row.1");
        EXPECT_GT(green, greenBefore) << "the check grows in: " << c.after;
        greenBefore = green;
    }

    // The end of the confirmation: an ease-out of a fifth of a second.
    card.model.setCopied(std::nullopt);
    // A quarter of the way through the ease-out, so both texts are on screen, each partly faded.
    card.drawFrame(card.view, card.env.clock(), 0.05);
    EXPECT_GT(opacity("Copied"), 0.3);
    EXPECT_LT(opacity("Copied"), 0.9);
    EXPECT_GT(opacity("two"), 0);
    EXPECT_FALSE(card.view.motions(panel, FrameTime::now(card.env.clock())).empty());
    // Now 0.25 s after the end of the confirmation, past the whole ease-out, so the row must be
    // back at its resting look.
    card.drawFrame(card.view, card.env.clock(), 0.2);
    EXPECT_EQ(card.text("Copied"), nullptr);
    EXPECT_NEAR(opacity("two"), 0.9, 1e-3);
    EXPECT_EQ(card.green("clipboard.row.1"), 0);
    EXPECT_TRUE(card.view.motions(panel, FrameTime::now(card.env.clock())).empty())
        << "no frames are asked for once the mark is gone";
}
