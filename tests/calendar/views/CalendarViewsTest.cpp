/*
 * Draws the meeting card and the agenda list offscreen and checks their wording, their buttons and
 * what pressing a button does. Events are placed relative to a wall clock fixed at 10:00 in
 * Berlin, so times such as "10:10 AM · in 10m" can be compared exactly. A drawing fills the
 * fixture's texts and hits. The tests then run the action stored in a region and look at two
 * results: the links the workspace opened and the event ids that onJoined collected.
 */
#include "calendar/views/AgendaView.h"
#include "calendar/views/EventAnnouncement.h"
#include "calendar/views/JoinButton.h"
#include "support/FixedLocale.h"
#include "support/FixedTextMeasurer.h"
#include "support/ImageChecks.h"
#include "ui/HitRegions.h"
#include "ui/Palette.h"
#include "ui/text/DrawnTexts.h"

#include <QImage>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// The calendar's two island views drawn offscreen, with the texts they drew.
class CalendarViewsTest : public FixedLocaleTest {
protected:
    // The clock is set after the base class has done its own setup and before any test calls
    // event(), which counts from it.
    void SetUp() override {
        FixedLocaleTest::SetUp();
        env.clock().setWallClock(QDateTime(QDate(2026, 3, 2), QTime(10, 0), QTimeZone("Europe/Berlin")));
    }

    // Negative minutes give an event that has already begun. Each lasts 1800 s, so -5 runs from
    // 9:55 to 10:25 and is in progress at 10:00.
    AgendaEvent event(const QString& id, int minutes, std::optional<QUrl> join = std::nullopt) {
        const QDateTime start = env.clock().now().addSecs(minutes * 60);
        return {id, "Title " + id, start, start.addSecs(1800), false, std::nullopt, std::move(join)};
    }

    // Works for any view with this paint signature. Texts and regions are not cleared here, so a
    // test that draws twice has to empty both in between.
    template <class View>
    QImage draw(const View& view, QSizeF size) {
        QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        DrawnTexts::Recording recording(texts, &image);
        QPainter painter(&image);
        view.paint(painter, QRectF(QPointF(), size), env.clock().now(),
                   {env.clock(), env.defaults(), env.host().workspace()}, &hits);
        return image;
    }

    // Looks for the full text, not the part that fitted; null if it was not drawn.
    const DrawnTexts::Text* text(const QString& full) const {
        for (const auto& t : texts.texts())
            if (t.full == full) return &t;
        return nullptr;
    }

    QStringList drawn() const {
        QStringList list;
        for (const auto& t : texts.texts()) list.append(t.full);
        return list;
    }

    // No test refers to it: it replaces the text measuring for as long as the fixture lives.
    FixedTextMeasurer measurer;
    DrawnTexts texts;
    HitRegions hits;
    QList<QString> joined;
    std::function<void(const AgendaEvent&)> onJoined = [this](const AgendaEvent& e) { joined.append(e.id); };
};

}  // namespace

TEST_F(CalendarViewsTest, TheCardOffersItsMeetingOnAnAccentCapsule) {
    const QUrl meet("https://meet.google.com/abc-defg-hij");
    const QImage image = draw(EventAnnouncement(event("a", 10, meet), onJoined), {560, 56});
    // The order is the order of drawing, with the button before the title and the time.
    EXPECT_EQ(drawn(), (QStringList{"Join Meet", "Title a", "10:10 AM · in 10m"}));
    const HitRegions::Region* join = hits.named("calendar.join");
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->tooltip, "Join on Meet");
    // Three points in from the left edge, to hit the capsule's fill and not its label.
    const QPoint inside(int(join->rect.left()) + 3, int(join->rect.center().y()));
    EXPECT_TRUE(ImageChecks::near(ImageChecks::at(image, inside.x(), inside.y()), Palette::accent(), 8));
    // One press has two effects: the link is opened through the workspace and the handler is told
    // which event it was.
    join->action();
    EXPECT_EQ(env.host().workspace().opened(), QList<QUrl>{meet});
    EXPECT_EQ(joined, QList<QString>{"a"});

    // Without this the first card's button would still be found below. The pointer join belongs to
    // the old regions and is not used after this.
    hits.clear();
    texts = {};
    draw(EventAnnouncement(event("b", 10), onJoined), {490, 56});
    EXPECT_EQ(hits.named("calendar.join"), nullptr) << "no link, no button";
}

TEST_F(CalendarViewsTest, TheAgendaShowsFourRowsAndCountsTheRest) {
    // Six events, 30 minutes apart from 10:10 to 12:40, all on the same day. Four rows fit, so
    // Title 3 is the last one shown and 6 - 4 gives "+2 more".
    QList<AgendaEvent> events;
    for (int i = 0; i < 6; ++i)
        events.append(event(QString::number(i), 10 + 30 * i, QUrl("https://zoom.us/j/" + QString::number(i))));
    draw(AgendaView(events, onJoined, QString("0")), {600, 114});
    EXPECT_TRUE(text("+2 more"));
    EXPECT_TRUE(text("Today"));
    EXPECT_TRUE(text("Title 3"));
    EXPECT_FALSE(text("Title 4"));
    ASSERT_NE(hits.named("agenda.ignore"), nullptr);
    EXPECT_EQ(hits.named("agenda.ignore")->tooltip, "Stop showing this in the notch");
    ASSERT_NE(hits.named("agenda.join.3"), nullptr);
    EXPECT_EQ(hits.named("agenda.join.3")->tooltip, "Join on Zoom");
    // Ignoring reports the event through the same handler as joining; the difference is that no
    // link is opened.
    hits.named("agenda.ignore")->action();
    EXPECT_EQ(joined, QList<QString>{"0"});
    EXPECT_TRUE(env.host().workspace().opened().isEmpty()) << "Ignore opens nothing";

    texts = {};
    hits.clear();
    // Exactly four events is the limit at which the "more" line has to vanish.
    draw(AgendaView(events.mid(0, 4), onJoined, std::nullopt), {600, 114});
    for (const auto& t : texts.texts()) EXPECT_FALSE(t.full.endsWith(" more")) << qPrintable(t.full);
    EXPECT_EQ(hits.named("agenda.ignore"), nullptr);
}

TEST_F(CalendarViewsTest, ARowInProgressIsSemiboldWithAnAccentNow) {
    draw(AgendaView({event("live", -5), event("later", 60)}, onJoined, std::nullopt), {600, 72});
    const auto* live = text("Title live");
    const auto* later = text("Title later");
    ASSERT_TRUE(live && later);
    EXPECT_EQ(live->weight, QFont::DemiBold);
    EXPECT_EQ(later->weight, QFont::Normal);
    const auto* now = text("now");
    ASSERT_TRUE(now);
    EXPECT_EQ(now->points, 10);
}

TEST_F(CalendarViewsTest, Headlines) {
    EXPECT_EQ(AgendaView({}, onJoined, std::nullopt).headline(env.clock()), "Nothing coming up");
    EXPECT_EQ(AgendaView({event("t", 60)}, onJoined, std::nullopt).headline(env.clock()), "Today");
    // 24 hours on is 10:00 on 3 March, no longer today, so the heading changes.
    EXPECT_EQ(AgendaView({event("m", 24 * 60)}, onJoined, std::nullopt).headline(env.clock()), "Next up");
    draw(AgendaView({}, onJoined, std::nullopt), {600, 51});
    EXPECT_EQ(drawn(), QStringList{"Nothing coming up"});
}

TEST_F(CalendarViewsTest, JoinButtonForms) {
    const QUrl teams("https://teams.live.com/meet/1");
    // The second argument chooses the long label with the service name. The short form leaves the
    // name to the help text, and an unknown host is named "call".
    EXPECT_EQ(JoinButton(teams, true).text(), "Join Teams");
    EXPECT_EQ(JoinButton(teams, false).text(), "Join");
    EXPECT_EQ(JoinButton(QUrl("https://example.org/x"), true).text(), "Join call");
    EXPECT_EQ(JoinButton(teams, false).help(), "Join on Teams");
}
