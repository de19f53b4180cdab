/*
 * Computes where everything in the calendar tab goes, for a week, month, year or one picked day,
 * and passes the result to the painter. A layout pass creates one Builder, and each part starts at
 * its `y`, appends shapes, texts and regions to its frame, then moves `y` to where the next part
 * begins. The distance `y` has travelled at the end is the frame's height. Click actions hold
 * copies of the values they need and a plain controller pointer, so they can outlive the view but
 * not the controller.
 */
#include "calendar/views/CalendarGridView.h"

#include "base/ClockStyle.h"
#include "base/EnumText.h"
#include "base/Formatters.h"
#include "calendar/views/CalendarGridPainter.h"
#include "model/calendar/CalendarControl.h"
#include "model/calendar/CalendarDays.h"
#include "ui/Palette.h"
#include "ui/text/TextMeasurer.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <tuple>

namespace {

constexpr double kGridLine = 13;       // one row of a week column
constexpr double kGridBadge = 16;      // the weekday badge: 13 plus 1.5 above and below
constexpr double kGridChipInset = 5;   // chips, dashes and the more-row, each side
constexpr double kGridBottom = 6;      // below the busiest column
// Made up of 24 for the top row with its spacing, 17 for the badge and the point under it, two
// rows of 13, and 6 at the bottom. It has to change along with any of those.
constexpr double kGridShortWeek = 73;  // a week with fewer than three rows in every column
constexpr double kGridDayRow = 20;
constexpr double kGridTimeBox = 74;
constexpr double kGridChevron = 24;
constexpr double kGridBack = 22;

const std::array<const char*, 7> kGridWeekdayInitials{"S", "M", "T", "W", "T", "F", "S"};
const std::array<const char*, 12> kGridMonthInitials{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QString gridTr(const char* text) { return QCoreApplication::translate("CalendarGridView", text); }

// Rounded up, so a rectangle given this width is never narrower than its text and line() does not
// cut it by a fraction of a point.
double gridWidth(const QString& text, const QFont& font) {
    if (text.isEmpty()) return 0;
    return std::ceil(TextMeasurer::current().width(text, font));
}

// `text` cut at its end with an ellipsis until it fits `width`, by `measure`
// (a text's width in the line's font).
template <class Measure>
QString gridElided(const QString& text, double width, const Measure& measure) {
    // `width` must not be negative: an empty text then returns just below, which keeps `full`
    // above zero for the division and the clamp's range valid.
    const double full = measure(text);
    if (full <= width) return text;
    const QString ellipsis(QChar(0x2026));
    const auto fits = [&](qsizetype n) { return measure(text.left(n).trimmed() + ellipsis) <= width; };
    // Start where the text's average character says, then walk: a couple of
    // measurements instead of one per halving.
    qsizetype n = std::clamp<qsizetype>(qsizetype(double(text.size()) * width / full), 0, text.size() - 1);
    while (n > 0 && !fits(n)) --n;
    while (n + 1 < text.size() && fits(n + 1)) ++n;
    // When not even one character fits, the ellipsis is returned alone, even if it is itself wider
    // than `width`.
    return n == 0 ? ellipsis : text.left(n).trimmed() + ellipsis;
}

// `text` wrapped at spaces into at most `maxLines` lines of `width`; a word
// wider than a line is broken where it must be, and what does not fit in the
// last line is cut with an ellipsis.
template <class Measure>
QStringList gridWrapped(const QString& text, double width, int maxLines, const Measure& measure) {
    // Runs of spaces collapse to one, and a text of nothing but spaces gives no lines at all.
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const double space = measure(QStringLiteral(" "));
    QStringList lines;
    qsizetype next = 0;  // the first word not yet placed
    // Stops one line short of the limit, because the last line takes everything left over and is
    // the only one cut with an ellipsis. With `maxLines` 1 the loop is skipped and the text goes
    // straight to that cut.
    while (next < words.size() && lines.size() < maxLines - 1) {
        double used = measure(words[next]);
        if (used > width) {
            // A word longer than the line: as many of its characters as fit.
            const QString& word = words[next];
            // Takes at least one character even if that is too wide, so each pass makes progress
            // and the recursion ends.
            qsizetype cut = 1;
            while (cut < word.size() && measure(word.left(cut + 1)) <= width) ++cut;
            lines.append(word.left(cut));
            if (cut < word.size()) {
                QStringList rest = words.mid(next + 1);
                rest.prepend(word.mid(cut));
                // The tail of the broken word becomes the first word of the remaining text, so
                // following words can share its line. At most `maxLines` - 1 lines are used by
                // now, which leaves the recursive call at least one.
                return lines + gridWrapped(rest.join(QLatin1Char(' ')), width, maxLines - int(lines.size()), measure);
            }
            ++next;
            continue;
        }
        qsizetype end = next + 1;
        while (end < words.size()) {
            const double more = space + measure(words[end]);
            if (used + more > width) break;
            used += more;
            ++end;
        }
        lines.append(words.mid(next, end - next).join(QLatin1Char(' ')));
        next = end;
    }
    if (next < words.size()) lines.append(gridElided(words.mid(next).join(QLatin1Char(' ')), width, measure));
    return lines;
}

// The calendar day that `date` falls on in `zone`, as yyyy-MM-dd. The same instant can give
// another name in another zone, so region names depend on the layout's zone.
QString gridDayName(const QDateTime& date, const QTimeZone& zone) {
    return CalendarDays::dayOf(date, zone).toString(Qt::ISODate);
}

}  // namespace

// What a layout pass carries: the frame so far and the values every part reads.
struct CalendarGridView::Builder {
    // layout() fills the members from here to `widths` by position, so adding or reordering one
    // means changing that initializer too.
    CalendarGridFrame frame;
    QRectF slot;
    QDateTime now;
    // Held by reference, so a Builder must not outlive the layout() call that received it.
    const UserDefaults& defaults;
    QTimeZone zone;
    // The fonts of one layout, made once each (making one looks the system
    // font up), and the widths measured in them: a week measures the same
    // words and times again and again. A deque keeps each font in place.
    std::deque<std::tuple<double, QFont::Weight, QFont>> fontList;
    QHash<QString, double> widths;

    const QFont& fonts(double points, QFont::Weight weight) {
        for (const auto& [p, w, font] : fontList)
            if (p == points && w == weight) return font;
        fontList.emplace_back(points, weight, TextMeasurer::systemFont(points, weight));
        return std::get<2>(fontList.back());
    }
    // A text's width in that font, as TextMeasurer gives it.
    auto measurer(double points, QFont::Weight weight) {
        const QFont& font = fonts(points, weight);
        // One cache serves every font, so the key carries size and weight ahead of the text: at
        // 10.5 points it starts with "10.5/", then the weight's number. Without the prefix a bold
        // width could be returned for the same word in a normal weight.
        const QString prefix =
            QString::number(points) + QLatin1Char('/') + QString::number(int(weight)) + QLatin1Char('/');
        // The returned function refers to this Builder and to a font in its list, so it may be
        // used only while the Builder exists.
        return [this, &font, prefix](const QString& text) {
            if (text.isEmpty()) return 0.0;
            const QString key = prefix + text;
            if (const auto it = widths.constFind(key); it != widths.constEnd()) return *it;
            const double width = TextMeasurer::current().width(text, font);
            widths.insert(key, width);
            return width;
        };
    }
    double left = 0;
    double right = 0;
    double y = 0;  // the next part's top

    // Compares calendar days in the layout's zone, not instants, so any time of day on `now`'s
    // date counts as today.
    bool isToday(const QDateTime& date) const {
        return CalendarDays::dayOf(date, zone) == CalendarDays::dayOf(now, zone);
    }
    void text(const QString& shown, const QString& full, const QRectF& rect, double points, QFont::Weight weight,
              double opacity, Qt::Alignment alignment = Qt::AlignLeft, const QColor& colour = Palette::text()) {
        // The test is on the whole text, not the shown one, so a text cut down to a bare ellipsis
        // is still added.
        if (full.isEmpty()) return;  // an empty heading or count draws nothing
        frame.texts.append({shown, full, rect, points, weight, colour, opacity, alignment});
    }
    // One line, cut to the rectangle's width.
    void line(const QString& full, const QRectF& rect, double points, QFont::Weight weight, double opacity,
              Qt::Alignment alignment = Qt::AlignLeft, const QColor& colour = Palette::text()) {
        text(gridElided(full, rect.width(), measurer(points, weight)), full, rect, points, weight, opacity, alignment,
             colour);
    }
    void fill(CalendarGridFrame::Fill::Shape shape, const QRectF& rect, double radius, const QColor& colour,
              double opacity) {
        // Callers pass opacity 0 to mean "no shape here", as for the badge of a day that is not
        // today, so the frame holds only fills that show.
        if (opacity > 0) frame.fills.append({shape, rect, radius, colour, opacity});
    }
    void region(const QString& name, const QRectF& rect, std::function<void()> action) {
        frame.regions.append({name, rect, std::move(action)});
    }
    // A chevron button: the symbol centred in its frame, the frame clickable.
    void chevron(const QString& name, const QString& symbol, const QRectF& rect, double points, double opacity,
                 std::function<void()> action) {
        frame.symbols.append({symbol, rect.center(), points, QFont::DemiBold, opacity});
        region(name, rect, std::move(action));
    }
};

CalendarGridView::CalendarGridView(IslandContent::CalendarGrid content, CalendarControl* controller,
                                   std::function<void()> clearSelection)
    : m_content(std::move(content)), m_controller(controller), m_clearSelection(std::move(clearSelection)) {}

std::function<void()> CalendarGridView::send(std::function<void(CalendarControl&)> call) const {
    CalendarControl* controller = m_controller;
    // Gives a function that does nothing rather than an empty one, because calling an empty
    // std::function throws.
    if (!controller) return [] {};
    // Captures the controller pointer and not the view, so the action still works after the view
    // is rebuilt. The controller itself must exist when the click arrives.
    return [controller, call = std::move(call)] { call(*controller); };
}

QString CalendarGridView::heading(CalendarScope scope, const QList<AgendaDay>& days) {
    // Guards the first() and last() calls below, which need a non-empty list. The week heading
    // takes its two ends from them, so the days must be in date order.
    if (days.isEmpty()) return {};
    switch (scope) {
    case CalendarScope::week: {
        const QString pattern = QStringLiteral("d MMM");
        return Formatters::string(days.first().date, pattern) + QStringLiteral(" \u2013 ") +
               Formatters::string(days.last().date, pattern);
    }
    case CalendarScope::month: return Formatters::string(days.first().date, QStringLiteral("MMM yyyy"));
    case CalendarScope::year: return Formatters::string(days.first().date, QStringLiteral("yyyy"));
    }
    return {};
}

QString CalendarGridView::eventCount(qsizetype n) {
    if (n <= 0) return {};
    return gridTr("%lld event%@")
        .replace(QStringLiteral("%lld"), QString::number(n))
        .replace(QStringLiteral("%@"), n == 1 ? QString() : QStringLiteral("s"));
}

QString CalendarGridView::timeRange(const AgendaEvent& event, const UserDefaults& defaults) {
    if (event.isAllDay) return gridTr("all day");
    return ClockStyle::shortTime(event.start, defaults) + QStringLiteral("\u2013") +
           ClockStyle::shortTime(event.end, defaults);
}

CalendarGridFrame CalendarGridView::layout(const QRectF& slot, const QDateTime& now,
                                           const UserDefaults& defaults) const {
    Builder b{{}, slot, now, defaults, CalendarDays::zone(), {}, {}};
    b.left = slot.left() + kInset;
    // In a slot narrower than both insets the right edge stops at the left one, so the content
    // width is zero rather than negative.
    b.right = std::max(b.left, slot.right() - kInset);
    b.y = slot.top();
    // A picked day wins over the scope: its header and list replace the top row and the grid
    // alike.
    if (m_content.day) {
        dayHeader(b, *m_content.day);
        dayList(b, *m_content.day);
    } else {
        topRow(b);
        switch (m_content.scope) {
        case CalendarScope::week: week(b); break;
        case CalendarScope::month: monthGrid(b); break;
        case CalendarScope::year: year(b); break;
        }
    }
    // The slot's own height is never read; the content takes what it needs and reports it here.
    b.frame.height = b.y - slot.top();
    return std::move(b.frame);
}

void CalendarGridView::paint(QPainter& painter, const QRectF& slot, const QDateTime& now, const UserDefaults& defaults,
                             HitRegions* hits) const {
    CalendarGridPainter::draw(painter, layout(slot, now, defaults), hits);
}

void CalendarGridView::topRow(Builder& b) const {
    const double top = b.y;
    double x = b.left;
    for (const CalendarScope scope : {CalendarScope::week, CalendarScope::month, CalendarScope::year}) {
        QString label = enumText(scope);
        label[0] = label[0].toUpper();
        const bool selected = scope == m_content.scope;
        // The label plus 8 of padding on each side; the text rectangle below takes the same 8 back
        // off.
        const QRectF rect(x, top, gridWidth(label, b.fonts(10, QFont::Medium)) + 16, kRowHeight);
        b.fill(CalendarGridFrame::Fill::Shape::continuous, rect, kRowHeight / 2, Palette::text(), selected ? 1 : 0);
        b.text(label, label, rect.adjusted(8, 2.5, -8, -2.5), 10, QFont::Medium, selected ? 1 : 0.5, Qt::AlignHCenter,
               selected ? QColor(Qt::black) : Palette::text());
        b.region("calendar.scope." + enumText(scope), rect, send([scope](CalendarControl& c) { c.setScope(scope); }));
        x = rect.right() + 2;
    }
    // From the trailing edge: the right chevron, the heading, the left chevron.
    const QRectF forward(b.right - kGridChevron, top, kGridChevron, kRowHeight);
    const QString title = heading(m_content.scope, m_content.days);
    // `x` now stands 2 past the last scope button and limits how wide the heading can be. In a 360
    // wide slot starting at 0, the right chevron begins at 318; a heading 60 wide then covers 256
    // to 316 and the left chevron 230 to 254, so that chevron shifts with the heading's length.
    const double titleWidth =
        std::min(gridWidth(title, b.fonts(10, QFont::Normal)), std::max(0.0, forward.left() - 2 - x));
    const QRectF titleRect(forward.left() - 2 - titleWidth, top, titleWidth, kRowHeight);
    const QRectF back(titleRect.left() - 2 - kGridChevron, top, kGridChevron, kRowHeight);
    b.chevron("calendar.step.back", "chevron.left", back, 9, 0.45, send([](CalendarControl& c) { c.step(-1); }));
    b.line(title, titleRect, 10, QFont::Normal, 0.4);
    b.chevron("calendar.step.forward", "chevron.right", forward, 9, 0.45, send([](CalendarControl& c) { c.step(1); }));
    b.y = top + kRowHeight + kRowSpacing;
}

void CalendarGridView::dayHeader(Builder& b, const AgendaDay& day) const {
    const double top = b.y;
    const QRectF back(b.left, top, kGridBack, kRowHeight);
    std::function<void()> clear = [] {};
    // Both are needed: without a controller the button must do nothing, and an empty callback must
    // not end up as a region's action.
    if (m_controller && m_clearSelection) clear = m_clearSelection;
    b.chevron("calendar.back", "chevron.left", back, 10, 0.6, clear);

    const QTimeZone zone = b.zone;
    const auto neighbour = [this, date = day.date, zone](int days) {
        return send([date, zone, days](CalendarControl& c) {
            // Days are added in the calendar's zone, so the step moves by a calendar date even
            // across a clock change, when a day is not 24 hours long. An invalid date selects
            // nothing.
            const QDateTime moved = date.isValid() ? date.toTimeZone(zone).addDays(days) : QDateTime();
            if (moved.isValid()) c.select(moved);
        });
    };
    const QRectF forward(b.right - kGridChevron, top, kGridChevron, kRowHeight);
    const QRectF backward(forward.left() - 6 - kGridChevron, top, kGridChevron, kRowHeight);
    b.chevron("calendar.dayStep.back", "chevron.left", backward, 9, 0.45, neighbour(-1));
    b.chevron("calendar.dayStep.forward", "chevron.right", forward, 9, 0.45, neighbour(1));

    const double titleLeft = back.right() + 6;
    const QString count = eventCount(day.events.size());
    // The count claims its width before the date does, so in a tight row the date is cut first. In
    // a 360 wide slot starting at 0, the date begins at 46 and the backward chevron at 288; a
    // count 40 wide sits at 242 to 282 and leaves the date at most 190.
    const double countWidth =
        std::min(gridWidth(count, b.fonts(10, QFont::Normal)), std::max(0.0, backward.left() - 6 - titleLeft));
    const QRectF countRect(backward.left() - 6 - countWidth, top, countWidth, kRowHeight);
    const QString date = Formatters::string(day.date, QStringLiteral("EEEE d MMMM"));
    const double titleWidth =
        std::min(gridWidth(date, b.fonts(11, QFont::DemiBold)), std::max(0.0, countRect.left() - 6 - titleLeft));
    b.line(date, QRectF(titleLeft, top, titleWidth, kRowHeight), 11, QFont::DemiBold, 1);
    b.line(count, countRect, 10, QFont::Normal, 0.4);
    b.y = top + kRowHeight + kRowSpacing;
}

void CalendarGridView::dayList(Builder& b, const AgendaDay& day) const {
    const double width = b.right - b.left;
    if (day.events.isEmpty()) {
        b.line(gridTr("Nothing on"), QRectF(b.left, b.y, width, kGridDayRow), 10, QFont::Normal, 0.35);
        b.y += kGridDayRow;
        return;
    }
    for (const auto& event : day.events) {
        // The time's box has a fixed width, so every title starts at the same place, 82 from the
        // left edge, however short the time is.
        b.line(timeRange(event, b.defaults), QRectF(b.left, b.y, kGridTimeBox, kGridDayRow), 10, QFont::Medium, 0.45);
        const double titleLeft = b.left + kGridTimeBox + 8;
        b.line(event.title, QRectF(titleLeft, b.y, std::max(0.0, b.right - titleLeft), kGridDayRow), 10.5,
               QFont::Normal, 0.85);
        b.y += kGridDayRow;
    }
}

void CalendarGridView::week(Builder& b) const {
    const auto& days = m_content.days;
    const double top = b.y;
    // lines() counts a title's rows by this width, while the wrapping below uses the width of the
    // column as laid out here. The two have to agree for the text to fill the rows counted for it.
    const double titleColumn = columnWidth(b.slot.width());
    double bottom = top;
    // Equal shares of the row, 6 apart.
    const double share =
        days.isEmpty() ? 0 : std::max(0.0, (b.right - b.left - 6.0 * double(days.size() - 1)) / double(days.size()));
    const auto columnLeft = [&b, share](qsizetype i) { return b.left + double(i) * (share + 6); };
    for (qsizetype i = 0; i < days.size(); ++i) {
        const AgendaDay& day = days[i];
        const QRectF column(columnLeft(i), top, share, 0);
        const bool today = b.isToday(day.date);

        // The badge keeps its own size at the column's leading edge.
        const QString weekday = Formatters::string(day.date, QStringLiteral("EEE")).toUpper();
        const QString number = QString::number(CalendarDays::dayOf(day.date, b.zone).day());
        const double weekdayWidth = gridWidth(weekday, b.fonts(8.5, QFont::DemiBold));
        // The weight is chosen before measuring, because the badge is sized from the number and a
        // bold one can be wider.
        const QFont::Weight numberWeight = today ? QFont::Bold : QFont::Normal;
        const double numberWidth = gridWidth(number, b.fonts(10.5, numberWeight));
        const QRectF badge(column.left(), top, 5 + weekdayWidth + 3 + numberWidth + 5, kGridBadge);
        b.fill(CalendarGridFrame::Fill::Shape::continuous, badge, kGridBadge / 2, Qt::white, today ? 0.16 : 0);
        b.text(weekday, weekday, QRectF(badge.left() + 5, top + 1.5, weekdayWidth, kGridLine), 8.5, QFont::DemiBold,
               today ? 0.8 : 0.35);
        b.text(number, number, QRectF(badge.left() + 5 + weekdayWidth + 3, top + 1.5, numberWidth, kGridLine), 10.5,
               numberWeight, today ? 1 : 0.65);

        double y = top + kGridBadge + 1;
        const double x = column.left() + kGridChipInset;
        const double width = std::max(0.0, column.width() - 2 * kGridChipInset);
        const int n = int(day.events.size());
        // At most three events are shown, but `n` stays the day's full count, both for lines() and
        // for the more-row.
        for (int e = 0; e < std::min(n, 3); ++e) {
            const AgendaEvent& event = day.events[e];
            if (!event.isAllDay) {
                const QString start = ClockStyle::shortTime(event.start, b.defaults);
                b.line(start, QRectF(x, y, width, kGridLine), 9, QFont::Medium, 0.4);
                y += kGridLine;
            }
            // The title gets every line the panel's sizing counted for it,
            // so the column is exactly as tall as the panel expects.
            const int titleLines = lines(event, n, titleColumn) - (event.isAllDay ? 0 : 1);
            const QStringList wrapped = gridWrapped(event.title, width, titleLines, b.measurer(9, QFont::Normal));
            // Each piece carries the whole title as its full text, so looking the title up in the
            // frame finds its first line.
            for (qsizetype l = 0; l < wrapped.size(); ++l)
                b.text(wrapped[l], event.title, QRectF(x, y + double(l) * kGridLine, width, kGridLine), 9,
                       QFont::Normal, 0.75);
            // Advances by the rows counted, not by the lines the wrapping produced, so a title
            // that wraps shorter leaves blank space instead of making the column shorter than the
            // panel expects.
            y += kGridLine * titleLines;
        }
        if (n == 0) {
            b.line(gridTr("\u2014"), QRectF(x, y, width, kGridLine), 9, QFont::Normal, 0.18);
            y += kGridLine;
        } else if (n > 3) {
            // Five events show three and then "+2 more".
            const QString more = gridTr("+%lld more").replace(QStringLiteral("%lld"), QString::number(n - 3));
            b.line(more, QRectF(x, y, width, kGridLine), 9, QFont::Normal, 0.35);
            y += kGridLine;
        }
        bottom = std::max(bottom, y);
    }
    // Measured from the slot's top, so the top row is included. Three rows in the busiest column
    // give 24 + 17 + 39 + 6 = 86; two rows, one, or a week with no days at all give the minimum of
    // 73.
    const double height = std::max(kGridShortWeek, bottom + kGridBottom - b.slot.top());
    // Each column takes clicks over the whole height of the row.
    for (qsizetype i = 0; i < days.size(); ++i) {
        const QDateTime date = days[i].date;
        b.region("calendar.day." + gridDayName(date, b.zone),
                 QRectF(columnLeft(i), top, share, b.slot.top() + height - kGridBottom - top),
                 send([date](CalendarControl& c) { c.select(date); }));
    }
    b.y = b.slot.top() + height;
}

void CalendarGridView::monthGrid(Builder& b) const {
    // The grid keeps its fixed width and is centred, whatever the slot's width: in a 360 wide slot
    // starting at 0 it runs from 55 to 305.
    const double left = (b.left + b.right) / 2 - kMonthWidth / 2;
    const double cell = kMonthWidth / 7;
    // The initials run from Sunday, so the dates line up under them only if weeks() starts its
    // rows on that day.
    for (int i = 0; i < 7; ++i)
        b.text(kGridWeekdayInitials[size_t(i)], kGridWeekdayInitials[size_t(i)], QRectF(left + i * cell, b.y, cell, 12),
               8, QFont::DemiBold, 0.3, Qt::AlignHCenter);
    b.y += 12;
    for (const auto& row : weeks(m_content.days)) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (!row[i]) continue;  // a blank cell: nothing to draw or click
            const AgendaDay& day = *row[i];
            const QRectF rect(left + double(i) * cell, b.y, cell, 19);
            const QPointF centre = rect.center();
            const bool today = b.isToday(day.date);
            b.fill(CalendarGridFrame::Fill::Shape::ellipse, QRectF(centre - QPointF(8.5, 8.5), QSizeF(17, 17)), 0,
                   Qt::white, today ? 0.18 : 0);
            const QString number = QString::number(CalendarDays::dayOf(day.date, b.zone).day());
            b.text(number, number, rect, 10, today ? QFont::Bold : QFont::Normal, today ? 1 : 0.7, Qt::AlignHCenter);
            // The event dot is centred 8 below the cell's centre, spanning 6.75 to 9.25 under it,
            // so it just stays inside the cell, whose lower edge is at 9.5.
            b.fill(CalendarGridFrame::Fill::Shape::ellipse, QRectF(centre + QPointF(-1.25, 8 - 1.25), QSizeF(2.5, 2.5)),
                   0, Palette::text(), day.events.isEmpty() ? 0 : 0.55);
            const QDateTime date = day.date;
            b.region("calendar.day." + gridDayName(date, b.zone), rect,
                     send([date](CalendarControl& c) { c.select(date); }));
        }
        b.y += 19;
    }
}

void CalendarGridView::year(Builder& b) const {
    const auto tallies = byMonth(m_content.days, b.now);
    // Four cells with three gaps of 4: in a 360 wide slot that is (324 - 12) / 4 = 78.
    const double cellWidth = std::max(0.0, (b.right - b.left - 3 * 4) / 4);
    const QDateTime first = m_content.days.isEmpty() ? QDateTime() : m_content.days.first().date;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            const int i = row * 4 + column;
            const MonthTally& tally = tallies[size_t(i)];
            const QRectF rect(b.left + column * (cellWidth + 4), b.y, cellWidth, 22);
            b.fill(CalendarGridFrame::Fill::Shape::continuous, rect, 5, Qt::white, tally.isCurrent ? 0.14 : 0.05);
            const QString count = tally.count > 0
                                      ? gridTr("%lld").replace(QStringLiteral("%lld"), QString::number(tally.count))
                                      : gridTr("\u2013");
            // The count is placed first, 7 in from the right, and the month's name gets what is
            // left. In a cell 78 wide a count of 12 points covers 59 to 71, and the name has 47,
            // from 7 to 54.
            const double countWidth =
                std::min(gridWidth(count, b.fonts(9.5, QFont::Normal)), std::max(0.0, rect.width() - 14));
            const QRectF countRect(rect.right() - 7 - countWidth, rect.top(), countWidth, rect.height());
            const QFont::Weight weight = tally.isCurrent ? QFont::Bold : QFont::Normal;
            const QString label = kGridMonthInitials[size_t(i)];
            b.line(label,
                   QRectF(rect.left() + 7, rect.top(), std::max(0.0, countRect.left() - 5 - rect.left() - 7),
                          rect.height()),
                   10, weight, tally.isCurrent ? 1 : 0.6);
            b.line(count, countRect, 9.5, QFont::Normal, tally.count > 0 ? 0.55 : 0.25, Qt::AlignRight);
            // Stays in place when there are no days to count months from; the cell is still drawn
            // and keeps its region, but a click does nothing.
            std::function<void()> open = [] {};
            if (first.isValid())
                open = send([first, i](CalendarControl& c) {
                    // Months are counted from the first day in the list, so the result matches the
                    // cell's name only if that day is in January.
                    const QDateTime month = first.toTimeZone(CalendarDays::zone()).addMonths(i);
                    if (month.isValid()) c.openMonth(month);
                });
            b.region("calendar.month." + QString::number(i + 1), rect, open);
        }
        // Rows are 22 tall with 1 between them and none after the last, 68 in all.
        b.y += 22 + (row < 2 ? 1 : 0);
    }
}
