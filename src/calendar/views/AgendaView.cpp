/*
 * Paints the agenda: a header line and up to four event rows, centred vertically in the slot.
 * `paint` walks down the slot one line at a time and hands each row's rectangle to `paintRow`,
 * which fills it from both ends and leaves the title whatever width remains. Buttons are entered
 * in the hit regions as they are drawn, so their clickable areas match the picture.
 */
#include "calendar/views/AgendaView.h"

#include "calendar/views/JoinButton.h"
#include "model/calendar/CalendarDays.h"
#include "platform/Clock.h"
#include "ui/HitRegions.h"
#include "ui/Palette.h"
#include "ui/Symbols.h"
#include "ui/text/TextLine.h"
#include "ui/text/TextMeasurer.h"

namespace {
constexpr double kAgendaMargin = 18;
constexpr double kAgendaLineSpacing = 7;
constexpr double kAgendaLineHeight = 14;
constexpr double kAgendaRowSpacing = 9;
constexpr int kAgendaRows = 4;
}  // namespace

// Only the first event is looked at, so the title is right only if the list is in start order.
QString AgendaView::headline(const Clock& clock) const {
    if (m_events.isEmpty()) return QStringLiteral("Nothing coming up");
    const QTimeZone zone = CalendarDays::zone();
    return CalendarDays::dayOf(m_events.first().start, zone) == CalendarDays::dayOf(clock.now(), zone)
               ? QStringLiteral("Today")
               : QStringLiteral("Next up");
}

void AgendaView::paint(QPainter& painter, const QRectF& slot, const QDateTime& date, const Services& services,
                       HitRegions* hits) const {
    const auto rows = std::min<qsizetype>(m_events.size(), kAgendaRows);
    // Four rows take 14 + 4 * (7 + 14) = 98 points. In a lower slot the offset below is held at 0,
    // so the header stays at the top and the last rows run past the bottom.
    const double height = kAgendaLineHeight + rows * (kAgendaLineSpacing + kAgendaLineHeight);
    const double left = slot.left() + kAgendaMargin;
    const double right = slot.right() - kAgendaMargin;
    double y = slot.top() + std::max(0.0, (slot.height() - height) / 2);

    // The header.
    const QColor dim = Palette::withOpacity(Palette::text(), 0.6);
    const double symbol = Symbols::side(10);
    Symbols::draw(painter, QStringLiteral("calendar"), QPointF(left + symbol / 2, y + kAgendaLineHeight / 2), 10, dim,
                  QFont::DemiBold);
    double textRight = right;
    // With seven events this reads "+3 more". Its width is taken off the title's space, with a gap
    // of 6 points, so the two cannot overlap.
    if (m_events.size() > kAgendaRows) {
        const QFont font = TextLine::font(painter, 10, QFont::Normal);
        const QString more = QStringLiteral("+%1 more").arg(m_events.size() - kAgendaRows);
        const double width = std::ceil(TextMeasurer::current().width(more, font));
        TextLine::draw(painter, QRectF(right - width, y, width, kAgendaLineHeight), more, font, dim, Qt::AlignRight);
        textRight = right - width - 6;
    }
    const double titleLeft = left + symbol + 6;
    TextLine::draw(painter, QRectF(titleLeft, y, std::max(0.0, textRight - titleLeft), kAgendaLineHeight),
                   headline(services.clock), TextLine::font(painter, 11, QFont::DemiBold), dim, Qt::AlignLeft);
    y += kAgendaLineHeight;

    for (qsizetype i = 0; i < rows; ++i) {
        y += kAgendaLineSpacing;
        paintRow(painter, QRectF(left, y, right - left, kAgendaLineHeight), m_events[i], date, services, hits);
        y += kAgendaLineHeight;
    }
}

void AgendaView::paintRow(QPainter& painter, const QRectF& row, const AgendaEvent& event, const QDateTime& date,
                          const Services& services, HitRegions* hits) const {
    const double midY = row.center().y();
    const QDateTime now = services.clock.now();
    // The end is exclusive: an event ending exactly now is no longer in progress. This test goes
    // by the clock, while the countdown text also takes the `date` passed in.
    const bool inProgress = event.start <= now && event.end > now;
    double x = row.left();
    double right = row.right();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(event.tint.value_or(Palette::accent()));
    painter.drawEllipse(QRectF(x, midY - 3.5, 7, 7));
    painter.restore();
    // From here `x` is the left edge of the free space and `right` its right edge; each piece
    // drawn moves one of them inwards. The dot takes 7 + 9 = 16 points and the time label 86 + 9 =
    // 95, so titles start 111 points into the row and line up whatever the label's length.
    x += 7 + kAgendaRowSpacing;

    TextLine::draw(painter, QRectF(x, row.top(), 86, row.height()), event.timeLabel(services.clock, services.defaults),
                   TextLine::font(painter, 11, QFont::Medium), Palette::withOpacity(Palette::text(), 0.65),
                   Qt::AlignLeft);
    x += 86 + kAgendaRowSpacing;

    // From the trailing edge: the countdown, "Ignore", the join button.
    TextLine::draw(painter, QRectF(right - 62, row.top(), 62, row.height()), event.countdown(date, services.clock),
                   TextLine::font(painter, 10, QFont::Normal),
                   inProgress ? Palette::accent() : Palette::withOpacity(Palette::text(), 0.5), Qt::AlignRight);
    // The countdown's 62 points are reserved even for a short text, which keeps the buttons of
    // different rows aligned.
    right -= 62 + kAgendaRowSpacing;

    // Holds copies of the callback and the event, since a click arrives after painting has
    // returned and both references may be gone by then. "Ignore" and the join button share it, so
    // either one reports the event to the same callback.
    auto joined = [joined = m_joined, event] {
        if (joined) joined(event);
    };
    if (m_ignorable && *m_ignorable == event.id) {
        const QFont font = TextLine::font(painter, 10, QFont::DemiBold);
        const QString text = QStringLiteral("Ignore");
        // The button is sized from its text, with 3 points above and below and 8 on each side.
        // Half the height as corner radius gives round ends.
        const double height = TextLine::height(painter, font) + 6;
        const double width = std::ceil(TextMeasurer::current().width(text, font)) + 16;
        const QRectF button(right - width, midY - height / 2, width, height);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.14f));
        painter.drawRoundedRect(button, height / 2, height / 2);
        painter.restore();
        TextLine::draw(painter, button, text, font, Palette::withOpacity(Palette::text(), 0.8));
        // Without hit regions the button is drawn but cannot be clicked.
        if (hits)
            hits->add(
                {QStringLiteral("agenda.ignore"), button, QStringLiteral("Stop showing this in the notch"), joined});
        right = button.left() - kAgendaRowSpacing;
    }
    if (event.join) {
        const JoinButton join(*event.join, false);
        const QSizeF size = join.size(painter);
        const QRectF rect(right - size.width(), midY - size.height() / 2, size.width(), size.height());
        // The event's id is part of the region's name because several rows can have a join button
        // at once.
        join.paint(painter, rect, hits, QStringLiteral("agenda.join.") + event.id, services.workspace, joined);
        right = rect.left() - kAgendaRowSpacing;
    }
    // At least 6 points of space before the buttons.
    right -= std::max(0.0, 6.0 - kAgendaRowSpacing);
    // The title comes last because its width depends on which buttons were drawn. The row spacing
    // of 9 already exceeds the 6 points wanted, so the subtraction above is 0 and takes effect
    // only if that spacing drops below 6. A row with no space left gets a width of 0, not a
    // negative one.
    TextLine::draw(painter, QRectF(x, row.top(), std::max(0.0, right - x), row.height()), event.title,
                   TextLine::font(painter, 12, inProgress ? QFont::DemiBold : QFont::Normal), Palette::text(),
                   Qt::AlignLeft);
}
