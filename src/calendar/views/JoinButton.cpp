/*
 * Measures and draws the capsule that opens a meeting and records where it can be pressed. size()
 * and paint() share text() and font(), so a rect made from size() fits what is drawn. The press
 * comes later, through the closure left in the hit regions.
 */
#include "calendar/views/JoinButton.h"

#include "calendar/Meeting.h"
#include "ui/HitRegions.h"
#include "ui/Palette.h"
#include "ui/text/TextLine.h"
#include "ui/text/TextMeasurer.h"

#include <QPainterPath>

QString JoinButton::text() const {
    return m_prominent ? QStringLiteral("Join ") + Meeting::service(m_url) : QStringLiteral("Join");
}

QString JoinButton::help() const { return QStringLiteral("Join on ") + Meeting::service(m_url); }

QFont JoinButton::font(const QPainter& painter) const {
    return TextLine::font(painter, m_prominent ? 11.5 : 10, QFont::DemiBold);
}

QSizeF JoinButton::size(const QPainter& painter) const {
    const QFont f = font(painter);
    const double across = m_prominent ? 12 : 8;
    const double down = m_prominent ? 5 : 3;
    // Rounding up keeps a fractional width from cropping the text: in the small form, 20.3 becomes
    // 21, plus 2 × 8 gives 37.
    return {std::ceil(TextMeasurer::current().width(text(), f)) + 2 * across, TextLine::height(painter, f) + 2 * down};
}

void JoinButton::paint(QPainter& painter, const QRectF& rect, HitRegions* hits, const QString& region,
                       Workspace& workspace, std::function<void()> opened) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::accent());
    painter.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    painter.restore();
    TextLine::draw(painter, rect, text(), font(painter), Qt::white);
    if (!hits) return;
    // The closure copies the URL, so it can outlive this button, but it holds `workspace` by
    // reference, which must outlive the region.
    hits->add({region, rect, help(), [url = m_url, &workspace, opened = std::move(opened)] {
                   Meeting::open(url, workspace);
                   if (opened) opened();
               }});
}
