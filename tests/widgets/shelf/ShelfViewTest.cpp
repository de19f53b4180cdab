/*
 * Draws the island's files tab into an image and checks it through the recorded texts, the named
 * hit regions and the pixels. A fixture fills the model with real files, hovers the display and
 * draws; a tap then clicks a region's centre, and the result is read from the model, the simulated
 * host or the saved settings. Regions and texts belong to a drawn frame, so a test draws before it
 * looks and draws again after a change.
 */
#include "base/SettingsKeys.h"
#include "island/IslandSnapshots.h"
#include "island/IslandView.h"
#include "model/IslandModel.h"
#include "platform/files/Bookmarks.h"
#include "support/DrawnFrame.h"
#include "support/FixedTextMeasurer.h"
#include "support/ImageChecks.h"
#include "support/TestCards.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "ui/FrameTime.h"
#include "ui/text/DrawnTexts.h"
#include "widgets/shelf/ShelfChip.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

const NotchGeometry kNotch{200, 38, true};

// The hovered island of display 1 on the files tab, holding `files` (made in
// the home folder, the first named the newest).
struct Shelf : DrawnFrame {
    // Declaration order matters here: the model is built from the host, and the view from the
    // model and the cards, so each has to exist before the next and outlive it.
    TestHost env;
    FixedTextMeasurer fixed;
    TestCards cards;
    TestModel model{env};
    IslandView view{model, kNotch, 1, cards};

    // The files go to the model in one call, which keeps their order, and an empty list adds
    // nothing. The hovered display has to be 1, the number the view was built with.
    explicit Shelf(const QStringList& files = {}) {
        QList<QUrl> urls;
        for (const auto& name : files) urls.append(file(name));
        if (!urls.isEmpty()) model.add(urls);
        model.setSection(IslandSection::files);
        model.setHoveredDisplay(1);
        model.setIsHovered(true);
    }

    // Makes an empty file, closed when `f` goes out of scope. It uses EXPECT because ASSERT
    // returns without a value, which a function returning a QUrl can't do.
    QUrl file(const QString& name) {
        QFile f(env.home() + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return QUrl::fromLocalFile(f.fileName());
    }
    double now() { return FrameTime::now(env.clock()); }
    const QImage& draw() { return drawFrame(view, env.clock()); }
    // Keeps the order in which the view lists its regions, so tests can compare whole lists, and
    // leaves out whatever lies outside the shelf.
    QStringList regions() const {
        QStringList names;
        for (const auto& region : view.hits().regions())
            if (region.name.startsWith("shelf.")) names.append(region.name);
        return names;
    }
    // A failed ASSERT leaves only this helper; the calling test is marked failed but runs on.
    void tap(const QString& region) {
        const auto* hit = view.hits().named(region);
        ASSERT_NE(hit, nullptr) << region.toStdString();
        ASSERT_TRUE(view.hits().click(hit->rect.center()));
    }
    // Reads the saved bookmarks, not the model, so it shows what a later launch would find. A
    // bookmark that doesn't resolve gives an empty name and still takes its place in the list. A
    // missing setting and an empty one both read as an empty list.
    QStringList stored() {
        QStringList names;
        for (const auto& data : Settings::shelfBookmarks.read(env.defaults(), {}))
            names.append(Bookmarks::resolve(data.toByteArray()).value_or(QUrl()).fileName());
        return names;
    }
};

// Names count from 1 while region indexes count from 0, so "f1.txt", the newest, belongs to
// "shelf.remove.0".
QStringList names(int n) {
    QStringList list;
    for (int i = 1; i <= n; ++i) list.append(QStringLiteral("f%1.txt").arg(i));
    return list;
}

}  // namespace

TEST(ShelfView, AnEmptyShelfShowsTheTitleAndTheHint) {
    Shelf shelf;
    shelf.draw();
    const QStringList drawn = shelf.drawn();
    EXPECT_TRUE(drawn.contains("Shelf")) << drawn.join(" | ").toStdString();
    EXPECT_FALSE(drawn.contains("Clear"));
    EXPECT_TRUE(shelf.regions().isEmpty());
    const auto* hint = shelf.text("Drag a file onto the notch to keep it here");
    const auto* title = shelf.text("Shelf");
    ASSERT_TRUE(hint && title);
    EXPECT_EQ(hint->points, 11);
    EXPECT_NEAR(hint->opacity, 0.45, 0.01);
    EXPECT_NEAR(title->opacity, 0.75, 0.01);
    EXPECT_GT(hint->rect.top(), title->rect.bottom()) << "the hint sits in the row below the header";
    // The title starts 18 to the right of the row's edge, where the hint starts.
    EXPECT_LT(std::abs(hint->rect.left() - (title->rect.left() - 18)), 1) << "at the row's leading edge";
}

TEST(ShelfView, ShowsTheFourNewestChipsAndCountsTheRest) {
    const struct {
        int files;
        QString title;
        QString more;
    } cases[] = {
        {1, "1 file", ""},
        {4, "4 files", ""},
        {6, "6 files", "+2"},
    };
    for (const auto& c : cases) {
        Shelf shelf(names(c.files));
        shelf.draw();
        const QStringList drawn = shelf.drawn();
        EXPECT_TRUE(drawn.contains(c.title)) << c.files;
        EXPECT_TRUE(drawn.contains("Clear")) << c.files;
        // Picks out texts that start with a plus. With 6 files, 4 chips are shown and the sole
        // match has to be "+2"; with 4 or fewer there must be no match.
        EXPECT_EQ(drawn.filter(QRegularExpression("^\\+")), c.more.isEmpty() ? QStringList{} : QStringList{c.more});
        QStringList removes;
        // One remove button for each chip shown: 6 files give indexes 0 to 3, not 0 to 5.
        for (int i = 0; i < std::min(c.files, 4); ++i) removes.append(QStringLiteral("shelf.remove.%1").arg(i));
        EXPECT_EQ(shelf.regions().filter("shelf.remove."), removes) << c.files;
        EXPECT_TRUE(drawn.contains(names(c.files).front())) << "the newest first";
        if (c.files > 4) {
            EXPECT_FALSE(drawn.contains(names(c.files).back())) << "the oldest is only counted";
        }
    }
}

TEST(ShelfView, ALongNameIsCutInTheMiddle) {
    const QString name = QStringLiteral("quarterly-report-for-the-board-final-version.pdf");
    Shelf shelf({name});
    shelf.draw();
    const DrawnTexts::Text* drawn = nullptr;
    // Searched by the full name, since the text on screen is the shortened one.
    for (const auto& text : shelf.texts.texts())
        if (text.full == name) drawn = &text;
    ASSERT_NE(drawn, nullptr);
    EXPECT_NE(drawn->text, name);
    // 0x2026 is the ellipsis character. Both ends of the name have to survive around it, so that
    // the extension stays readable.
    EXPECT_TRUE(drawn->text.startsWith("qu") && drawn->text.endsWith(".pdf") && drawn->text.contains(QChar(0x2026)))
        << drawn->text.toStdString();
    EXPECT_EQ(drawn->points, 9);
    EXPECT_LE(drawn->rect.width(), ShelfChip::kWidth);
}

TEST(ShelfView, TheRemoveButtonIsAGreyCircleOnThePreviewsCorner) {
    Shelf shelf({"a.txt"});
    shelf.draw();
    const auto* remove = shelf.view.hits().named("shelf.remove.0");
    ASSERT_NE(remove, nullptr);
    EXPECT_NEAR(remove->rect.width(), ShelfChip::removeSide(), 0.01);
    // Below the cross's middle, inside the circle.
    const QPointF inside = remove->rect.center() + QPointF(0, remove->rect.height() * 0.3);
    EXPECT_TRUE(
        ImageChecks::near(ImageChecks::at(shelf.image, int(inside.x()), int(inside.y())), QColor(71, 71, 71), 4))
        << ImageChecks::at(shelf.image, int(inside.x()), int(inside.y())).name().toStdString();
}

TEST(ShelfView, AStoredPreviewReplacesTheChipsIcon) {
    Shelf shelf({"photo.png"});
    shelf.draw();
    auto& generator = shelf.env.host().thumbnailGenerator();
    ASSERT_EQ(generator.requests().size(), 1) << "drawing the chip asks for its preview";
    const QUrl url = generator.requests()[0].file;
    // Copied before the next draw, so the same area is measured before and after the preview
    // arrives.
    const QRectF chip = shelf.view.hits().named("shelf.chip.0")->rect;
    const auto red = [](const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
    // With no red here beforehand, the red counted later can only come from the preview.
    EXPECT_EQ(ImageChecks::count(shelf.image, red, chip.toRect()), 0);

    QImage preview(generator.requests()[0].pixels, QImage::Format_ARGB32_Premultiplied);
    preview.fill(Qt::red);
    ASSERT_TRUE(generator.release(url, preview));
    // The generator's answer waits on the clock; until pending work has run, a new draw would not
    // have the preview.
    shelf.env.clock().runPending();
    shelf.draw();
    EXPECT_GT(ImageChecks::count(shelf.image, red, chip.toRect()), 30 * 30);
    EXPECT_EQ(generator.requests().size(), 1) << "a cached preview is not asked for again";
}

TEST(ShelfView, TheButtonsRemoveClearAndDragOut) {
    Shelf shelf({"a.txt", "b.txt", "c.txt"});
    shelf.draw();
    EXPECT_EQ(shelf.stored(), (QStringList{"a.txt", "b.txt", "c.txt"}));

    // Clicking a chip's region starts dragging its file out; index 1 is the second file, b.txt.
    shelf.tap("shelf.chip.1");
    EXPECT_EQ(shelf.env.host().fileWorkspace().draggedOut(), QList<QUrl>{shelf.model.shelf()[1].url});
    EXPECT_EQ(shelf.model.shelf().size(), 3) << "dragging out keeps the file";

    shelf.tap("shelf.remove.1");
    EXPECT_EQ(shelf.stored(), (QStringList{"a.txt", "c.txt"}));
    // The list has changed, so the regions are drawn afresh before the next tap.
    shelf.draw();
    shelf.tap("shelf.clear");
    EXPECT_TRUE(shelf.model.shelf().isEmpty());
    // stored() can't tell an empty list from a missing one, so this checks that clearing left a
    // value in the settings.
    ASSERT_TRUE(Settings::shelfBookmarks.value(shelf.env.defaults()));
    EXPECT_TRUE(shelf.stored().isEmpty());
}

TEST(ShelfView, TheDropPromptCountsTheShelf) {
    const struct {
        int files;
        QStringList texts;
    } cases[] = {
        {0, {"Drop to keep it here"}},
        {1, {"Drop to keep it here", "1 file on the shelf"}},
        {3, {"Drop to keep it here", "3 files on the shelf"}},
    };
    for (const auto& c : cases) {
        Shelf shelf(names(c.files));
        shelf.model.setIsDropping(true);
        shelf.draw();
        // Compares the whole list of texts: while dropping, the shelf's title, "Clear" and the
        // file names must not be drawn. An empty shelf gets no count line.
        EXPECT_EQ(shelf.drawn(), c.texts) << c.files;
        // Without files there is no second text to index.
        if (c.files) {
            EXPECT_EQ(shelf.text(c.texts[1])->points, 10);
            EXPECT_NEAR(shelf.text(c.texts[1])->opacity, 0.55, 0.01);
        }
        EXPECT_EQ(shelf.text("Drop to keep it here")->points, 12);
    }
}
