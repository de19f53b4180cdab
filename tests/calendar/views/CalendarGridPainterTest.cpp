/*
 * Paints the calendar grid into an image and checks it from three sides: pixel shades, the texts
 * recorded while drawing, and the hit regions. The regions also serve as the map to the pixels,
 * because the tests look up a day or month by region name and sample at an offset from its
 * rectangle. Each test draws once into the fixture's texts and hits, then reads them.
 */
#include "calendar/views/CalendarGridView.h"
#include "support/FixedLocale.h"
#include "support/ImageChecks.h"
#include "ui/HitRegions.h"
#include "ui/text/DrawnTexts.h"

#include <QImage>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// The grid drawn offscreen on black, as the island draws it (measured and
// drawn with the same fonts), with the texts and regions it recorded. Today is Tuesday 15 December 2026 in Berlin.
class CalendarGridPainterTest : public FixedLocaleTest {
protected:
    // Must stay above now, whose initialiser uses it; members are initialised in order of
    // declaration.
    const QTimeZone berlin{"Europe/Berlin"};
    const QDateTime now{QDate(2026, 12, 15), QTime(10, 0), berlin};
    DrawnTexts texts;
    HitRegions hits;

    // Both ends are included and the days have no events, so 14 to 20 December gives seven empty
    // days.
    QList<AgendaDay> span(QDate first, QDate last) const {
        QList<AgendaDay> days;
        for (QDate d = first; d <= last; d = d.addDays(1)) days.append({d.startOfDay(berlin), {}});
        return days;
    }

    QImage draw(CalendarScope scope, QList<AgendaDay> days, std::optional<AgendaDay> selected = {},
                QSize size = {655, 160}) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        // Declared before the painter and so destroyed after it, which keeps the recording in
        // place for as long as the painter exists.
        DrawnTexts::Recording recording(texts, &image);
        QPainter painter(&image);
        CalendarGridView({std::move(days), std::move(selected), scope}, nullptr, {})
            .paint(painter, QRectF(QPointF(), QSizeF(size)), now, env.defaults(), &hits);
        return image;
    }

    QStringList drawn() const {
        QStringList list;
        for (const auto& t : texts.texts()) list.append(t.text);
        return list;
    }
    // Returns the first exact match, or null if that text was not drawn.
    const DrawnTexts::Text* drawnText(const QString& text) const {
        for (const auto& t : texts.texts())
            if (t.text == text) return &t;
        return nullptr;
    }
    // On the black ground, white laid on with opacity a gives a red value of about a × 255, so one
    // channel is enough to measure it.
    static int grey(const QImage& image, QPointF at) { return ImageChecks::at(image, int(at.x()), int(at.y())).red(); }
};

}  // namespace

TEST_F(CalendarGridPainterTest, OnlyTodaysColumnHasTheFilledBadge) {
    const QImage image = draw(CalendarScope::week, span(QDate(2026, 12, 14), QDate(2026, 12, 20)));
    for (int day = 14; day <= 20; ++day) {
        const QRectF column = hits.named(QString("calendar.day.2026-12-%1").arg(day))->rect;
        // Inside the badge's capsule, left of its text.
        const int shade = grey(image, column.topLeft() + QPointF(2.5, 8));
        // 0.16 × 255 is 40.8, so shades from 35 to 46 pass for today; the other columns must be
        // pure black at this point.
        if (day == 15)
            EXPECT_NEAR(shade, 0.16 * 255, 6) << day;
        else
            EXPECT_EQ(shade, 0) << day;
    }
    const auto* weekday = drawnText("TUE");
    const auto* number = drawnText("15");
    ASSERT_TRUE(weekday && number);
    EXPECT_NEAR(weekday->opacity, 0.8, 0.01);
    EXPECT_EQ(number->weight, QFont::Bold);
    EXPECT_NEAR(drawnText("WED")->opacity, 0.35, 0.01);
    EXPECT_EQ(drawnText("16")->weight, QFont::Normal);
}

TEST_F(CalendarGridPainterTest, SelectedDayHidesTheSegments) {
    const auto week = span(QDate(2026, 12, 14), QDate(2026, 12, 20));
    // week[1] is Tuesday 15 December without events, hence the "Nothing on" below. The image is
    // dropped because only texts and regions matter here.
    draw(CalendarScope::month, week, AgendaDay{week[1].date, {}});
    EXPECT_TRUE(drawn().contains("Tuesday 15 December"));
    EXPECT_TRUE(drawn().contains("Nothing on"));
    for (const char* segment : {"Week", "Month", "Year"}) EXPECT_FALSE(drawn().contains(segment)) << segment;
    EXPECT_FALSE(hits.named("calendar.scope.week"));
    EXPECT_TRUE(hits.named("calendar.back"));
}

TEST_F(CalendarGridPainterTest, MonthGridIsCentredAndDecember2026HasFiveRows) {
    const QImage image = draw(CalendarScope::month, span(QDate(2026, 12, 1), QDate(2026, 12, 31)), {}, {320, 160});
    // Starting values that any real text replaces. If no text matched, the width would come out as
    // -2e9 and the check would fail.
    double left = 1e9, right = -1e9;
    for (const auto& t : texts.texts())
        if (t.rect.height() == 12 && t.rect.top() > 17) {  // the weekday letters, under the top row
            left = std::min(left, t.rect.left());
            right = std::max(right, t.rect.right());
        }
    // 250 wide and centred in 320 means the letters run from 35 to 285, with their middle at 160.
    EXPECT_NEAR(right - left, 250, 1e-9);
    EXPECT_NEAR((left + right) / 2, 160, 1e-9);

    // Cells in one row share the same top, so the distinct tops count the rows. December 2026
    // starts on a Tuesday: 2 blanks and 31 days fill 33 of 35 cells.
    QList<double> rows;
    for (const auto& region : hits.regions())
        if (region.name.startsWith("calendar.day.") && !rows.contains(region.rect.top()))
            rows.append(region.rect.top());
    EXPECT_EQ(rows.size(), 5);
    // Today's circle, the rest of the cells clear.
    const QRectF today = hits.named("calendar.day.2026-12-15")->rect;
    // Seven points left of the centre, to read the circle's fill beside the number.
    EXPECT_NEAR(grey(image, today.center() + QPointF(-7, 0)), 0.18 * 255, 8);
    const QRectF other = hits.named("calendar.day.2026-12-16")->rect;
    EXPECT_EQ(grey(image, other.center() + QPointF(-7, 0)), 0);
}

TEST_F(CalendarGridPainterTest, TodaysMonthHasTheBrighterYearCell) {
    const QImage image = draw(CalendarScope::year, span(QDate(2026, 1, 1), QDate(2026, 12, 31)), {}, {500, 120});
    const auto shade = [&](int month) {
        return grey(image, hits.named("calendar.month." + QString::number(month))->rect.topLeft() + QPointF(3, 11));
    };
    // 0.14 × 255 is 35.7 and 0.05 × 255 is 12.75. With a tolerance of 4 the two ranges stay apart,
    // so a cell cannot pass for both.
    EXPECT_NEAR(shade(12), 0.14 * 255, 4);
    for (int month = 1; month < 12; ++month) EXPECT_NEAR(shade(month), 0.05 * 255, 4) << month;
}
