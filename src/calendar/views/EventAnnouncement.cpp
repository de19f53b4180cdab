/*
 * Paints one event as a card centred vertically in its slot: a tinted dot at the left, a join
 * button at the right if the event has one, and the title above a line with its time and
 * countdown. The dot and the button are placed first, each moving its edge inwards, and the two
 * lines take the width that remains.
 */
#include "calendar/views/EventAnnouncement.h"

#include "calendar/views/JoinButton.h"
#include "ui/Palette.h"
#include "ui/text/TextLine.h"

namespace {
constexpr double kCardMargin = 18;
constexpr double kCardSpacing = 10;
constexpr double kCardDot = 8;
}  // namespace

void EventAnnouncement::paint(QPainter& painter, const QRectF& slot, const QDateTime& date, const Services& services,
                              HitRegions* hits) const {
    const double midY = slot.center().y();
    double x = slot.left() + kCardMargin;
    double right = slot.right() - kCardMargin;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_event.tint.value_or(Palette::accent()));
    painter.drawEllipse(QRectF(x, midY - kCardDot / 2, kCardDot, kCardDot));
    painter.restore();
    x += kCardDot + kCardSpacing;

    if (m_event.join) {
        const JoinButton button(*m_event.join, true);
        const QSizeF size = button.size(painter);
        const QRectF rect(right - size.width(), midY - size.height() / 2, size.width(), size.height());
        // The click handler gets its own copies of the event and the callback, so it does not
        // depend on this object still existing when the button is pressed.
        const AgendaEvent event = m_event;
        button.paint(painter, rect, hits, QStringLiteral("calendar.join"), services.workspace,
                     [joined = m_joined, event] {
                         if (joined) joined(event);
                     });
        right = rect.left() - kCardSpacing;
    }

    const QFont titleFont = TextLine::font(painter, 13, QFont::DemiBold);
    const QFont detailFont = TextLine::font(painter, 10.5, QFont::Normal);
    const double titleHeight = TextLine::height(painter, titleFont);
    const double detailHeight = TextLine::height(painter, detailFont);
    // Centres both lines and the 1 between them as one block: heights of 16 and 13 make 30, so the
    // title starts 15 above the middle.
    const double top = midY - (titleHeight + 1 + detailHeight) / 2;
    // Never negative, even when the button takes up all the room.
    const double width = std::max(0.0, right - x);
    TextLine::draw(painter, QRectF(x, top, width, titleHeight), m_event.title, titleFont, Palette::text(),
                   Qt::AlignLeft);
    const QString detail = m_event.timeLabel(services.clock, services.defaults) + QStringLiteral(" · ") +
                           m_event.countdown(date, services.clock);
    TextLine::draw(painter, QRectF(x, top + titleHeight + 1, width, detailHeight), detail, detailFont,
                   Palette::withOpacity(Palette::text(), 0.6), Qt::AlignLeft);
}
