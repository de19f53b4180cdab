/*
 * Checks the window that catches file drags at the top of the screen, and the store that keeps
 * shelved files. Drop sets up fake screens and a fake compositor, builds the window on them and
 * then plays a drag in two parts: the mouse monitors report a button drag, which arms the window,
 * and Qt drag events sent to its view expand it. A drop ends in the model, which shelves the
 * files, logs them and saves them for ShelfStore to load. Frames are measured with y up from the
 * bottom of the screen, Qt geometry with y down from the top.
 */
#include "base/SettingsKeys.h"
#include "model/IslandModel.h"
#include "platform/files/Bookmarks.h"
#include "support/ImageChecks.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "support/TestScreens.h"
#include "widgets/shelf/DropView.h"
#include "widgets/shelf/DropWindow.h"
#include "widgets/shelf/ShelfStore.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The drop window over the first of `screens`, made as the delegate makes it.
struct Drop {
    // The window refers to the host's services and to the model, so it is declared after them and
    // destroyed before them.
    TestHost env;
    TestModel model{env};
    std::unique_ptr<DropWindow> window;
    bool dragInside = false;  // an entry was taken and has not left or dropped

    // `composited`: whether a compositor blends the desktop's windows.
    explicit Drop(const QList<ScreenInfo>& screens = {TestScreens::notchedBuiltIn()}, bool composited = true) {
        // Screens and compositor are set before the window is made, because its construction
        // already places it and decides whether it is shown. With an empty list the window still
        // gets a notch to be sized by, that of the notched built-in screen.
        env.host().screens().setScreens(screens);
        env.host().windowServer().setBlendsClearPixels(composited);
        window = std::make_unique<DropWindow>(
            model, NotchGeometry::of(screens.value(0, TestScreens::notchedBuiltIn())),
            DropWindow::Services{env.host().screens(), env.host().mouseMonitors(), env.host().windowServer()});
    }
    // Qt keeps the widget that took a drag's entry, process-wide, until the
    // drag leaves or drops; a drag still over the window leaves with it, so no
    // later drag event is sent to a deleted view.
    ~Drop() {
        // Runs before the members are destroyed, so the view is still there to receive the event.
        if (dragInside) leave();
    }

    // Makes a real file in the test's home, since the shelf keeps bookmarks and those need
    // something to point to. The file closes on return, before its URL is used. EXPECT is used
    // because ASSERT cannot stand in a function that returns a value.
    QUrl file(const QString& name) {
        QFile f(env.home() + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        return QUrl::fromLocalFile(f.fileName());
    }
    // A drag event holds only a pointer to its data, so the caller keeps the returned object alive
    // for as long as it sends events with it.
    static std::unique_ptr<QMimeData> carrying(const QList<QUrl>& urls) {
        auto data = std::make_unique<QMimeData>();
        data->setUrls(urls);
        return data;
    }
    bool enter(const QMimeData& data) {
        QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window->view(), &event);
        // Stays set once an entry was accepted, even if a later one is refused; only a leave or a
        // drop clears it.
        dragInside = dragInside || event.isAccepted();
        return event.isAccepted();
    }
    // Leaves dragInside alone, because a move neither starts nor ends a drag.
    bool move(const QMimeData& data) {
        QDragMoveEvent event(QPoint(6, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window->view(), &event);
        return event.isAccepted();
    }
    void leave() {
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(&window->view(), &event);
        dragInside = false;
    }
    bool drop(const QMimeData& data) {
        QDropEvent event(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window->view(), &event);
        // A drop ends the drag whether or not it was accepted, so no leave is owed afterwards.
        dragInside = false;
        return event.isAccepted();
    }
    QSizeF size() const { return window->frame()->size(); }
    // Matches the start of the message only, so entries count whatever number of files they
    // report.
    int arrivals() const { return int(env.logMessages().filter("shelf: drag arrived").size()); }
};

}  // namespace

TEST(DropWindow, SizesFollowTheNotchAndTheDragState) {
    const NotchGeometry notch{200, 32, true};
    // Arming a 200 wide notch adds 420 to its width and expanding adds 320, giving 620 and 520;
    // expanding wins when both are set. A notch that reports no height gets 20, while a screen
    // without a notch gets 170 × 22 here.
    const struct {
        const char* name;
        NotchGeometry notch;
        bool armed, expanded;
        QSizeF size;
    } cases[] = {
        {"at rest over a notch", notch, false, false, {200, 32}},
        {"a notch without a top reserve", {200, 0, true}, false, false, {200, 20}},
        {"armed", notch, true, false, {620, 130}},
        {"expanded, armed or not", notch, true, true, {520, 170}},
        {"expanded", notch, false, true, {520, 170}},
        {"no notch", {150, 0, false}, false, false, {170, 22}},
    };
    for (const auto& c : cases) EXPECT_EQ(DropWindow::sizeFor(c.notch, c.armed, c.expanded), c.size) << c.name;
}

TEST(DropWindow, HangsCentredFromTheTopOfTheFirstScreenWhateverItWasMadeFor) {
    Drop drop;
    // Notch 192 × 32 on a 1512 × 982 screen at the origin.
    EXPECT_EQ(*drop.window->frame(), QRectF(660, 950, 192, 32));
    // The frame's y of 950 is 982 − 32, measured up from the bottom. Turned over for Qt it is 982
    // − 950 − 32 = 0. The x of 660 is (1512 − 192) / 2 in both.
    EXPECT_EQ(drop.window->geometry(), QRect(660, 0, 192, 32)) << "Qt's y points down from the first screen's top";

    // A different first screen: placed there, still sized by the notch it was made for.
    ScreenInfo studio = TestScreens::studio();
    studio.frame = QRectF(0, 0, 1920, 1080);  // the first screen holds the origin
    ScreenInfo builtIn = TestScreens::notchedBuiltIn();
    // Moved to the right of the first screen so that the two do not overlap.
    builtIn.frame.moveLeft(1920);
    drop.env.host().screens().setScreens({studio, builtIn});
    // Centred on the new screen, 1920 / 2 − 192 / 2 = 864, and hung from its top at 1080 − 32 =
    // 1048. The width stays 192 although this screen is not the one the notch came from.
    EXPECT_EQ(*drop.window->frame(), QRectF(960 - 96, 1080 - 32, 192, 32));
    EXPECT_EQ(drop.window->geometry(), QRect(864, 0, 192, 32));

    drop.env.host().screens().setScreens({});
    EXPECT_EQ(*drop.window->frame(), QRectF(864, 1048, 192, 32)) << "no screen: left where it was";
    // Arming changes the size only where there is a screen to place the window on, so the drag
    // leaves the frame as it was.
    drop.env.host().mouseMonitors().drag();
    EXPECT_EQ(drop.window->frame()->size(), QSizeF(192, 32)) << "armed, but no screen to grow on";
}

TEST(DropWindow, ArmsWhileTheButtonDragsElsewhere) {
    Drop drop;
    auto& mouse = drop.env.host().mouseMonitors();
    mouse.drag();
    EXPECT_TRUE(drop.window->armed());
    // The notch's 192 plus 420.
    EXPECT_EQ(drop.size(), QSizeF(612, 130));
    mouse.release();
    EXPECT_FALSE(drop.window->armed());
    EXPECT_EQ(drop.size(), QSizeF(192, 32));

    // The button was released above, so the window starts unarmed and only this flag can keep the
    // next drag from arming it.
    drop.model.setIsDropping(true);
    mouse.drag();
    EXPECT_FALSE(drop.window->armed()) << "a drag already over the island does not arm it";
}

// With no compositor its clear pixels would show black, so it stands on the
// screen only while a drag needs it: armed or expanded. A compositor that
// comes later brings it back at rest at the next placing.
TEST(DropWindow, WithoutACompositorItIsOnTheScreenOnlyWhileArmedOrExpanded) {
    Drop drop({TestScreens::notchedBuiltIn()}, false);
    auto& mouse = drop.env.host().mouseMonitors();
    auto& server = drop.env.host().windowServer();
    EXPECT_FALSE(drop.window->isVisible()) << "at rest";
    // It was not ordered to the front even once, rather than shown and then hidden.
    EXPECT_EQ(server.window("dropWindow").orderedFront, 0);
    EXPECT_EQ(drop.size(), QSizeF(192, 32));

    mouse.drag();
    EXPECT_TRUE(drop.window->isVisible()) << "armed";
    EXPECT_EQ(drop.size(), QSizeF(612, 130));
    const auto files = Drop::carrying({drop.file("a.txt")});
    // Expands the window that arming already showed. It stays on the screen through this and the
    // leave below, so neither orders it to the front again.
    EXPECT_TRUE(drop.enter(*files));
    EXPECT_TRUE(drop.window->isVisible()) << "expanded";
    drop.leave();
    EXPECT_TRUE(drop.window->isVisible()) << "armed again";
    mouse.release();
    EXPECT_FALSE(drop.window->isVisible()) << "at rest again";
    EXPECT_EQ(drop.size(), QSizeF(192, 32));

    server.setBlendsClearPixels(true);
    // Setting the same screens again is what causes a placing; the window has to ask about the
    // compositor anew then, not remember the answer from its construction.
    drop.env.host().screens().setScreens({TestScreens::notchedBuiltIn()});
    EXPECT_TRUE(drop.window->isVisible()) << "a compositor came";
    // Once for arming and once for the compositor that came.
    EXPECT_EQ(server.window("dropWindow").orderedFront, 2);
}

TEST(DropWindow, AFileDragExpandsItAndLogsEachEntryOnce) {
    Drop drop;
    drop.env.host().mouseMonitors().drag();
    const auto files = Drop::carrying({drop.file("a.txt"), drop.file("b.png")});
    EXPECT_TRUE(drop.enter(*files));
    // A move must be accepted too, but logs nothing: the comparison below finds a single line
    // after both events.
    EXPECT_TRUE(drop.move(*files));
    EXPECT_TRUE(drop.model.isDropping());
    EXPECT_EQ(drop.model.content(false).kind(), IslandContent::Kind::dropping);
    // The notch's 192 plus 320; being expanded wins over being armed.
    EXPECT_EQ(drop.size(), QSizeF(512, 170));
    EXPECT_EQ(drop.env.logMessages().filter("shelf: drag arrived"), QStringList{"shelf: drag arrived — 2 file(s)"});

    // The button is still down as far as the monitors know, so the window falls back to its armed
    // size and not to rest.
    drop.leave();
    EXPECT_FALSE(drop.model.isDropping());
    EXPECT_EQ(drop.size(), QSizeF(612, 130)) << "still armed";
    // This drag is still inside when the test ends, so Drop's destructor sends its leave.
    EXPECT_TRUE(drop.enter(*files));
    EXPECT_EQ(drop.arrivals(), 2) << "one line per entry";
}

TEST(DropWindow, RefusesDragsWithoutLocalFiles) {
    // An arrival is logged when the data offers a URL list at all, before it is known whether any
    // URL is a local file. Plain text offers none and logs nothing; web links, or a list holding
    // only a line break, log an arrival of 0 files and are still refused.
    const struct {
        const char* name;
        std::function<void(QMimeData&)> fill;
        int arrivals;
    } cases[] = {
        {"text only never arrives", [](QMimeData& d) { d.setText("hello"); }, 0},
        {"web links only", [](QMimeData& d) { d.setUrls({QUrl("https://example.com/a.png")}); }, 1},
        {"a URL list that yields nothing", [](QMimeData& d) { d.setData("text/uri-list", "\r\n"); }, 1},
    };
    for (const auto& c : cases) {
        // A fresh window and log for each case, so arrivals do not add up across them.
        Drop drop;
        QMimeData data;
        c.fill(data);
        EXPECT_FALSE(drop.enter(data)) << c.name;
        // The drop is sent even though the entry was refused, to show that it shelves nothing
        // either.
        EXPECT_FALSE(drop.drop(data)) << c.name;
        EXPECT_FALSE(drop.model.isDropping()) << c.name;
        EXPECT_TRUE(drop.model.shelf().isEmpty()) << c.name;
        EXPECT_EQ(drop.arrivals(), c.arrivals) << c.name;
        if (c.arrivals) {
            EXPECT_TRUE(drop.env.logMessages().contains("shelf: drag arrived — 0 file(s)")) << c.name;
        }
    }
}

TEST(DropWindow, ADropShelvesOnlyNewLocalFilesInFront) {
    Drop drop;
    const QUrl a = drop.file("a.txt"), b = drop.file("b.png");
    // Already on the shelf before the drag, which makes b the only new file among the three URLs.
    // This call also logs an "added" line of its own.
    drop.model.add({a});
    // Starts away from the files section, so that the switch made by the drop can be seen.
    drop.model.setSection(IslandSection::timer);
    const auto data = Drop::carrying({QUrl("https://example.com/page"), a, b});
    EXPECT_TRUE(drop.enter(*data));
    EXPECT_TRUE(drop.drop(*data));
    EXPECT_FALSE(drop.model.isDropping());
    ASSERT_EQ(drop.model.shelf().size(), 2);
    // New files go in front of what was there, so b comes before a.
    EXPECT_EQ(drop.model.shelf()[0].url, b);
    EXPECT_EQ(drop.model.shelf()[1].url, a);
    EXPECT_EQ(drop.model.section(), IslandSection::files);
    EXPECT_TRUE(drop.env.logMessages().contains("shelf: added 1 — 2 on the shelf"));

    // Dropped again: nothing new, no "added" line, yet the drop is taken.
    EXPECT_TRUE(drop.enter(*data));
    EXPECT_TRUE(drop.drop(*data));
    // One line from the direct add of a and one from the first drop; the repeated drop adds none.
    EXPECT_EQ(drop.env.logMessages().filter("shelf: added").size(), 2);
    EXPECT_EQ(ShelfStore::load(drop.env.defaults()).size(), 2) << "a relaunch finds both";
}

TEST(DropWindow, IsAClearFramelessTopWindowThatNeverTakesTheFocus) {
    Drop drop;
    const auto recorded = drop.env.host().windowServer().window("dropWindow");
    EXPECT_EQ(recorded.level, 25);
    EXPECT_EQ(recorded.behavior, 81);
    // Construction alone shows the window, as there is a compositor by default.
    EXPECT_EQ(recorded.orderedFront, 1);
    const Qt::WindowFlags flags = drop.window->windowFlags();
    // testFlag asks for all bits of a flag, which matters for Qt::Tool, as it is made of several.
    for (const auto flag : {Qt::Tool, Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint, Qt::WindowDoesNotAcceptFocus,
                            Qt::NoDropShadowWindowHint})
        EXPECT_TRUE(flags.testFlag(flag)) << flag;
    EXPECT_TRUE(drop.window->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(drop.window->view().acceptDrops());
    EXPECT_TRUE(drop.window->isVisible());
    EXPECT_EQ(drop.window->view().geometry(), drop.window->rect());

    QImage image(drop.window->size(), QImage::Format_ARGB32_Premultiplied);
    // Starts from nothing, so the alpha read below is only what the window painted.
    image.fill(Qt::transparent);
    drop.window->render(&image);
    const QColor pixel = image.pixelColor(10, 10);
    // 1 % of 255 is 2.55, which rounds to 3. The window is therefore almost, but not entirely,
    // clear.
    EXPECT_EQ(pixel.alpha(), 3) << "black at 1 %";
    EXPECT_EQ(ImageChecks::count(image, [](const QColor& c) { return c.alpha() != 3; }), 0) << "over the whole frame";
}

// The strip lies over the island's top: a wheel turned over it goes to the
// window beneath, to the widget under the pointer first, then to the window.
TEST(DropWindow, AWheelOverTheStripGoesToTheWindowBeneath) {
    Drop drop;  // over the notch, 660 to 852 across the top
    // Notes where each wheel event reached it and accepts or leaves it as told, so the test can
    // choose who takes the wheel.
    struct Wheels : QWidget {
        using QWidget::QWidget;
        bool takes = false;
        QList<QPoint> at;
        void wheelEvent(QWheelEvent* event) override {
            at.append(event->position().toPoint());
            event->setAccepted(takes);
        }
    };
    Wheels below(nullptr);
    below.setWindowFlag(Qt::FramelessWindowHint);
    below.setGeometry(306, 0, 900, 420);
    // Fills the window, so the pointer is over this child wherever it is over the window. The
    // parent owns and deletes it.
    auto* island = new Wheels(&below);
    island->setGeometry(below.rect());
    below.show();
    const auto turn = [&drop] {
        // The local and the global position name the same point: the strip starts at x 660, so 10
        // inside it is 670 on the screen.
        QWheelEvent event(QPointF(10, 5), QPointF(670, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(drop.window.get(), &event);
        return event.isAccepted();
    };

    EXPECT_FALSE(turn()) << "no window below it known";
    // Given as a function, so the strip can ask for the windows below it when a wheel comes.
    drop.window->setWindowsBelow([&below] { return QList<QWidget*>{&below}; });
    island->takes = true;
    EXPECT_TRUE(turn());
    // The global x of 670 less the window's left edge of 306 is 364; the event must be moved into
    // the receiver's own coordinates.
    EXPECT_EQ(island->at, QList<QPoint>{QPoint(364, 5)}) << "where the pointer is over it";
    EXPECT_TRUE(below.at.isEmpty());
    island->takes = false;
    below.takes = true;
    EXPECT_TRUE(turn()) << "what the widget leaves, its window takes";
    // A single point: the window was left out of the first turn, which its child took, and got the
    // second one once.
    EXPECT_EQ(below.at, QList<QPoint>{QPoint(364, 5)});
    below.takes = false;
    EXPECT_FALSE(turn()) << "nothing below takes it";
    // Willing again, so that only the mask can be the reason for the refusal. The mask keeps y
    // from 100 to 200, and the pointer is at y 5.
    below.takes = true;
    below.setMask(QRegion(0, 100, 900, 100));
    EXPECT_FALSE(turn()) << "the window below does not take the pointer there";
}

TEST(ShelfStore, LoadsTheStoredBookmarksThatStillResolve) {
    TestHost env;
    // The file has to exist while its bookmark is made, because the result is dereferenced without
    // a check.
    const auto make = [&env](const QString& name) {
        QFile f(env.home() + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return *Bookmarks::make(QUrl::fromLocalFile(f.fileName()));
    };
    const QByteArray a = make("a"), gone = make("gone"), c = make("c");
    // Removed only after its bookmark was made, which leaves a well-formed bookmark that leads
    // nowhere.
    ASSERT_TRUE(QFile::remove(env.home() + "/gone"));
    // An entry of the wrong type voids the whole list, so the good bookmark of a is not loaded
    // beside a text. Entries of the right type fail one by one: the missing file and the junk
    // bytes are skipped, and a and c keep their order.
    const struct {
        const char* name;
        std::optional<QVariant> stored;
        QStringList files;
    } cases[] = {
        {"unset", std::nullopt, {}},
        {"not a list", QVariant(QStringLiteral("a")), {}},
        {"a list with a text in it", QVariant(QVariantList{a, QStringLiteral("c")}), {}},
        {"a dangling and a broken bookmark skipped",
         QVariant(QVariantList{a, gone, QByteArray("junk"), c}),
         {"a", "c"}},
    };
    for (const auto& c : cases) {
        // The cases share one set of defaults, so the unset case removes the key explicitly.
        // Values are written under the key's raw text, which lets types the setting does not hold
        // be stored.
        if (c.stored)
            env.defaults().set(Settings::shelfBookmarks.text(), *c.stored);
        else
            Settings::shelfBookmarks.remove(env.defaults());
        QStringList names;
        for (const auto& item : ShelfStore::load(env.defaults())) names.append(item.url.fileName());
        EXPECT_EQ(names, c.files) << c.name;
    }
    // Reads what the last case stored, so that case has to stay last: all four entries remain
    // although only two of them loaded.
    EXPECT_EQ(Settings::shelfBookmarks.value(env.defaults())->size(), 4) << "loading rewrites nothing";
}
