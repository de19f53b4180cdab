/*
 * Checks what the notifications tab draws and what its regions do when clicked. Card feeds notes
 * or flags to a model, a draw renders the view into an image, recorded texts and hit regions, and
 * the tests read those three results or click a region by name. A click goes through the
 * controller, whose effects show in the model, the fake workspace, the log and the stored
 * settings. Texts, rows and pixels belong to the last draw, so each change to the model needs
 * another draw before its effect on the picture can be read.
 */
#include "base/Formatters.h"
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
#include "widgets/notifications/NotificationController.h"
#include "widgets/notifications/NotificationsView.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const NotchGeometry kNotch{200, 38, true};

// The hovered island of display 1 on the notifications tab.
struct Card : DrawnFrame {
    // Members are built in this order and destroyed in reverse: the model needs the host, the
    // controller needs the model, the host's services and the temporary folder, and the view needs
    // the model and the cards. Moving one above something it takes would hand out an object that
    // is not built yet.
    TestHost env;
    FixedTextMeasurer fixed;
    TestCards cards;
    QTemporaryDir temporary;
    TestModel model{env};
    NotificationController controller{
        model,
        {env.clock(), env.defaults(), env.host().workspace(), env.host().notificationDatabase(), temporary.path()}};
    IslandView view{model, kNotch, 1, cards};

    // The locale is fixed first, so counts and ages read the same on every machine. The controller
    // is built in either case; passing false only leaves it unknown to the model. The sync comes
    // last, so that the view takes up the section and the hover together, at the test clock's
    // time.
    explicit Card(bool withController = true) {
        Formatters::setLocale("en_US");
        if (withController) model.setNotificationsControl(&controller);
        model.setSection(IslandSection::notifications);
        model.setHoveredDisplay(1);
        model.setIsHovered(true);
        view.sync(now());
    }

    double now() { return FrameTime::now(env.clock()); }
    // Replaces the whole list rather than adding to it. Ids count from 100 and titles from 0, so
    // show(2) gives the rows "notifications.row.100" and "notifications.row.101" titled "Title 0"
    // and "Title 1". Each note is 120 seconds old by the test clock, which the view writes as
    // "2m".
    void show(int count, const QString& body = {}) {
        QList<IslandNotification> notes;
        for (int i = 0; i < count; ++i)
            notes.append({QString::number(100 + i), "com.example.chat", "Chat", "Title " + QString::number(i), body,
                          env.clock().now().addSecs(-120)});
        model.setNotifications(notes);
    }
    const QImage& draw() { return drawFrame(view, env.clock()); }
    // Finds rows by the prefix of their region names, in the order the regions are held; the list
    // and clear regions do not match it.
    QList<QRectF> rows() const {
        QList<QRectF> rects;
        for (const auto& region : view.hits().regions())
            if (region.name.startsWith("notifications.row.")) rects.append(region.rect);
        return rects;
    }
    // Clicks the middle of a region left by the last draw. A failed ASSERT leaves only this
    // helper, not the test that called it, so the checks after a missing region still run.
    void tap(const QString& region) {
        const auto* hit = view.hits().named(region);
        ASSERT_NE(hit, nullptr) << region.toStdString();
        ASSERT_TRUE(view.hits().click(hit->rect.center()));
    }
    // The colour in the middle of the row's icon.
    QColor icon(const QRectF& row) const {
        // The icon starts at the row's left edge, so half its side to the right is its middle,
        // level with the middle of the row.
        const QPointF centre(row.left() + NotificationsView::kIconSide / 2, row.center().y());
        return ImageChecks::at(image, int(centre.x()), int(centre.y()));
    }
};

}  // namespace

TEST(NotificationsView, TwelveNotesShowFourRowsAndAnIndicator) {
    Card card;
    card.show(12);
    card.draw();
    // Asserted before it is dereferenced below, so that a text that was not drawn ends the test
    // instead of crashing it.
    ASSERT_TRUE(card.text("12 notifications"));
    EXPECT_EQ(card.text("12 notifications")->points, 9.5);
    EXPECT_NEAR(card.text("12 notifications")->opacity, 0.45, 0.01);
    ASSERT_TRUE(card.text("Clear all"));
    EXPECT_EQ(card.text("Clear all")->weight, QFont::DemiBold);
    const auto rows = card.rows();
    ASSERT_EQ(rows.size(), 4);
    for (const auto& row : rows) EXPECT_EQ(row.height(), 26);
    // Rows touch without a gap. These are QRectF, whose bottom is top plus height; a QRect's
    // bottom would be one less.
    EXPECT_EQ(rows[1].top(), rows[0].bottom());
    ASSERT_TRUE(card.view.hits().named("notifications.list")) << "the rest scroll";
    ASSERT_TRUE(card.text("2m")) << card.drawn().join(" | ").toStdString();
    EXPECT_NEAR(card.text("2m")->opacity, 0.4, 0.01);

    // The indicator: a faint bar beside the rows, only past four.
    const QRectF list = card.view.hits().named("notifications.list")->rect;
    // An 8 wide strip starting 4 to the right of the list. It is worked out while the list region
    // exists, because with four notes that region is gone and the same strip is searched again.
    const QRect beside = QRectF(list.right() + 4, list.top(), 8, list.height()).toRect();
    const auto lit = [](const QColor& c) { return c.alpha() > 0 && c.lightness() > 40; };
    EXPECT_GT(ImageChecks::count(card.image, lit, beside), 0);
    card.show(4);
    card.draw();
    EXPECT_EQ(card.rows().size(), 4);
    EXPECT_FALSE(card.view.hits().named("notifications.list"));
    EXPECT_EQ(ImageChecks::count(card.image, lit, beside), 0);
}

TEST(NotificationsView, OneNoteReadsSingularAndASecondLineNeedsABody) {
    Card card;
    card.show(1);
    card.draw();
    EXPECT_TRUE(card.text("1 notification"));
    ASSERT_TRUE(card.text("Title 0"));
    EXPECT_EQ(card.text("Title 0")->points, 10.5);
    // An empty body must add no text of its own; drawing it as an empty line would make five.
    EXPECT_EQ(card.texts.texts().size(), 4u) << "count, Clear all, title, age";

    // The note keeps the id 100 and gains only a body, so the second line is the sole difference
    // from the first draw.
    card.show(1, "<b>not markup</b> & more");
    card.draw();
    const auto* body = card.text("<b>not markup</b> & more");
    ASSERT_TRUE(body) << "drawn verbatim";
    EXPECT_EQ(body->points, 9.5);
    EXPECT_NEAR(body->opacity, 0.55, 0.01);
    EXPECT_GT(body->rect.top(), card.text("Title 0")->rect.top());
}

TEST(NotificationsView, AnInstalledApplicationShowsItsIconElseThePlaceholder) {
    Card card;
    card.show(1);
    card.draw();
    const QColor placeholder = card.icon(card.rows().front());
    EXPECT_LT(placeholder.saturation(), 20) << "a faint grey square";
    EXPECT_GT(placeholder.alpha(), 0);

    // Only the installed applications change here, not the notes, so the next draw has to look the
    // icon up again instead of keeping the placeholder.
    card.env.host().workspace().setApplications({{"com.example.chat", "Chat.app", "/Applications/Chat.app"}});
    card.draw();
    EXPECT_GT(card.icon(card.rows().front()).saturation(), 100) << "the application's own icon";
}

TEST(NotificationsView, BothEmptyStates) {
    Card card;
    // With no notes set, this flag alone chooses between the two messages.
    card.model.setNotificationStoreReadable(true);
    card.draw();
    ASSERT_TRUE(card.text("Nothing waiting"));
    EXPECT_EQ(card.text("Nothing waiting")->points, 11);
    EXPECT_NEAR(card.text("Nothing waiting")->opacity, 0.5, 0.01);
    EXPECT_FALSE(card.text("Needs Full Disk Access"));

    card.model.setNotificationStoreReadable(false);
    card.draw();
    ASSERT_TRUE(card.text("Needs Full Disk Access"));
    const auto* hint = card.text("System Settings → Privacy & Security → Full Disk Access → Brimvale");
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->points, 9.5);
    EXPECT_NEAR(hint->opacity, 0.35, 0.01);
}

TEST(NotificationsView, RowsOpenTheirApplicationAndClearAllClears) {
    Card card;
    card.env.host().workspace().setApplications({{"com.example.chat", "Chat.app", "/Applications/Chat.app"}});
    // The first note's application is installed and the second's is not. Explicit ids name the
    // regions tapped below.
    QList<IslandNotification> notes{{"7", "com.example.chat", "Chat", "Hi", "", card.env.clock().now()},
                                    {"8", "com.gone.app", "App", "Bye", "", card.env.clock().now()}};
    card.model.setNotifications(notes);
    card.draw();
    card.tap("notifications.row.7");
    card.tap("notifications.row.8");
    EXPECT_EQ(card.env.host().workspace().launched(), QStringList{"/Applications/Chat.app"});
    // The whole log is compared, order included, so an additional message from drawing or tapping
    // fails here too.
    EXPECT_EQ(card.env.logMessages(),
              (QStringList{"notifications: opening Chat", "notifications: com.gone.app is no longer installed"}));

    card.tap("notifications.clear");
    EXPECT_TRUE(card.model.notifications().isEmpty());
    // Clearing also stores the moment it happened. The values can be equal only because both come
    // from the test clock.
    EXPECT_EQ(Settings::notificationsClearedAt.value(card.env.defaults()), card.env.clock().now());
}

TEST(NotificationsView, APreviewsButtonsDoNothing) {
    // Without a controller the regions are still there and still take the click, as tap requires,
    // but the notes stay as they were.
    Card card(false);
    card.show(2);
    card.draw();
    card.tap("notifications.clear");
    card.tap("notifications.row.100");
    EXPECT_EQ(card.model.notifications().size(), 2);
    EXPECT_TRUE(card.env.host().workspace().launched().isEmpty());
}
