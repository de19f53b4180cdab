/*
 * Paints the notifications card and records what can be clicked or scrolled on it. Each paint
 * works from the content passed in: an empty list takes a short text path, otherwise the header,
 * the clipped rows and the scroll indicator are laid out from the same slot. Only the scroll
 * offset carries over between paints; the recorded scroll callback changes it and the next paint
 * clamps it again. Clicks go to the content's control, which may be null.
 */
#include "widgets/notifications/NotificationsView.h"

#include "model/CardRegistry.h"
#include "model/widgets/NotificationsControl.h"
#include "ui/FrameTime.h"
#include "ui/HitRegions.h"
#include "ui/Palette.h"
#include "ui/paint/ContinuousRect.h"
#include "ui/text/TextLine.h"
#include "ui/text/TextMeasurer.h"

#include <algorithm>
#include <memory>

namespace {

constexpr double kNotesStackSpacing = 4;
constexpr double kNoteRowSpacing = 7;
constexpr double kNoteAgeGap = 6;

QColor noteFaded(double opacity) { return Palette::withOpacity(Palette::text(), opacity); }

double noteTextWidth(const QString& text, const QFont& font) { return TextMeasurer::current().width(text, font); }

}  // namespace

// The registered painter holds the view by shared pointer, which keeps the scroll offset between
// paints and keeps the address valid that the scroll callback writes to.
void NotificationsView::addTo(CardRegistry& cards) {
    auto view = std::make_shared<NotificationsView>();
    cards.add<IslandContent::Notifications>([view](QPainter& painter, const IslandContent::Notifications& content,
                                                   const QRectF& slot, double t,
                                                   HitRegions* hits) { view->paint(painter, content, slot, t, hits); });
}

QString NotificationsView::countText(qsizetype count) {
    return QString::number(count) + (count == 1 ? QStringLiteral(" notification") : QStringLiteral(" notifications"));
}

void NotificationsView::paint(QPainter& painter, const IslandContent::Notifications& content, const QRectF& slot,
                              double t, HitRegions* hits) {
    const QRectF area = slot.adjusted(kPadding, 0, -kPadding, 0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (content.notes.isEmpty()) {
        empty(painter, content.storeReadable, area);
        painter.restore();
        return;
    }

    NotificationsControl* control = content.control;
    const qsizetype count = content.notes.size();
    const QRectF header(area.left(), area.top(), area.width(), kHeaderHeight);
    TextLine::draw(painter, header, countText(count), TextLine::font(painter, 9.5, QFont::Medium), noteFaded(0.45),
                   Qt::AlignLeft);
    const QString clearTitle = QStringLiteral("Clear all");
    const QFont clearFont = TextLine::font(painter, 9.5, QFont::DemiBold);
    const double clearWidth = noteTextWidth(clearTitle, clearFont);
    // The click area is as wide as the measured title, while the text is drawn right-aligned in
    // the header's whole right half, so a small measuring error cannot cut it off.
    const QRectF clearRect(header.right() - clearWidth, header.top(), clearWidth, header.height());
    TextLine::draw(painter, QRectF(header.center().x(), header.top(), header.width() / 2, header.height()), clearTitle,
                   clearFont, Palette::accent(), Qt::AlignRight);
    if (hits)
        hits->add({QStringLiteral("notifications.clear"), clearRect, {}, [control] {
                       // The control is captured as a plain pointer, so it has to outlive the
                       // recorded region.
                       if (control) control->clear();
                   }});

    // The header counts every note, but at most kMostRows get a row: 60 notes read "60
    // notifications" and scroll through 50.
    const qsizetype rows = std::min<qsizetype>(count, kMostRows);
    const QRectF list(area.left(), header.bottom() + kNotesStackSpacing, area.width(),
                      kRowHeight * double(std::min<qsizetype>(count, kVisibleRows)));
    // Ten rows are 260 points high in a 104-point list, which leaves 156 to scroll; with four rows
    // or fewer this is 0, and neither scroll region nor indicator is made.
    const double maxScroll = std::max(0.0, kRowHeight * double(rows) - list.height());
    // The notes may have become fewer since the last scroll, so an old offset could otherwise lie
    // past the end and show an empty list.
    m_scroll = std::clamp(m_scroll, 0.0, maxScroll);
    if (hits && maxScroll > 0) {
        double* scroll = &m_scroll;
        hits->add({QStringLiteral("notifications.list"), list, {}, {}, [scroll, maxScroll](const ScrollInput& input) {
                       // Momentum is followed only for precise input; for a wheel with notches it
                       // would add whole rows after the turn.
                       if (input.momentum && !input.precise) return;
                       // Up (a positive delta) brings earlier rows back; a notch is a row.
                       const double by = input.precise ? input.deltaY : input.deltaY * kRowHeight;
                       *scroll = std::clamp(*scroll - by, 0.0, maxScroll);
                   }});
    }

    // One time for the whole frame, so that all rows reckon their age from the same moment.
    const QDateTime now = FrameTime::toDateTime(t);
    painter.save();
    // Intersecting keeps any clip the caller has set; replacing it could let rows draw outside the
    // caller's area.
    painter.setClipRect(list, Qt::IntersectClip);
    for (qsizetype i = 0; i < rows; ++i) {
        const QRectF rect(list.left(), list.top() - m_scroll + kRowHeight * double(i), list.width(), kRowHeight);
        // Rows that only touch the list's edge do not intersect it. Unscrolled, rows 0 to 3 are
        // drawn; at an offset of 13, rows 0 to 4 are, the first and last by half.
        if (!rect.intersects(list)) continue;
        row(painter, content.notes[i], control, rect, rect.intersected(list), now, hits);
    }
    // Lifts the list's clip before the indicator is drawn, since that lies 6 points to the right
    // of the list, within the card's padding.
    painter.restore();
    if (maxScroll > 0) {
        // Where the visible rows sit among all of them.
        const double length = list.height() * list.height() / (kRowHeight * double(rows));
        // With ten rows the bar is 104 × 104 / 260 = 41.6 points long and has 62.4 to travel; at
        // an offset of 78, half of 156, it starts 31.2 below the list's top.
        const double top = list.top() + (list.height() - length) * (m_scroll / maxScroll);
        const QRectF bar(list.right() + 6, top, 3, length);
        painter.fillPath(ContinuousRect::path(bar, 1.5), noteFaded(0.35));
    }
    painter.restore();
}

void NotificationsView::empty(QPainter& painter, bool storeReadable, const QRectF& area) {
    const QFont first = TextLine::font(painter, 11, QFont::Normal);
    const double firstHeight = TextLine::height(painter, first);
    TextLine::draw(painter, QRectF(area.left(), area.top(), area.width(), firstHeight),
                   storeReadable ? QStringLiteral("Nothing waiting") : QStringLiteral("Needs Full Disk Access"), first,
                   noteFaded(0.5), Qt::AlignLeft);
    if (storeReadable) return;
    const QFont second = TextLine::font(painter, 9.5, QFont::Normal);
    TextLine::draw(painter,
                   QRectF(area.left(), area.top() + firstHeight + kNotesStackSpacing, area.width(),
                          TextLine::height(painter, second)),
                   QStringLiteral("System Settings → Privacy & Security → Full Disk Access → Brimvale"), second,
                   noteFaded(0.35), Qt::AlignLeft);
}

void NotificationsView::row(QPainter& painter, const IslandNotification& note, NotificationsControl* control,
                            const QRectF& rect, const QRectF& clickable, const QDateTime& now, HitRegions* hits) {
    const QRectF icon(rect.left(), rect.center().y() - kIconSide / 2, kIconSide, kIconSide);
    AppIcon(note.bundleID).paint(painter, icon, control);

    const QString age = note.age(now);
    const QFont ageFont = TextLine::font(painter, 9.5, QFont::Normal);
    const double ageWidth = noteTextWidth(age, ageFont);
    const QRectF ageRect(rect.right() - ageWidth, rect.top(), ageWidth, rect.height());
    // Drawn right-aligned in the whole row, so a font wider than measured still fits.
    TextLine::draw(painter, QRectF(rect.left(), rect.top(), rect.width(), rect.height()), age, ageFont, noteFaded(0.4),
                   Qt::AlignRight);

    const double textLeft = icon.right() + kNoteRowSpacing;
    // The text gets what icon and age leave: in a 264-point row with an age 20 wide, 264 - 20 - 6
    // - 23 = 215. A very narrow row gives 0 rather than a negative width.
    const double textWidth = std::max(0.0, ageRect.left() - kNoteAgeGap - textLeft);
    const QFont titleFont = TextLine::font(painter, 10.5, QFont::DemiBold);
    const QFont bodyFont = TextLine::font(painter, 9.5, QFont::Normal);
    const double titleHeight = TextLine::height(painter, titleFont);
    // Without a body the height is 0, so the title alone is centred in the row.
    const double bodyHeight = note.body.isEmpty() ? 0 : TextLine::height(painter, bodyFont);
    const double top = rect.center().y() - (titleHeight + bodyHeight) / 2;
    TextLine::draw(painter, QRectF(textLeft, top, textWidth, titleHeight), note.title, titleFont, Palette::text(),
                   Qt::AlignLeft);
    if (!note.body.isEmpty())
        TextLine::draw(painter, QRectF(textLeft, top + titleHeight, textWidth, bodyHeight), note.body, bodyFont,
                       noteFaded(0.55), Qt::AlignLeft);

    // The whole row takes the click, not only what is drawn in it.
    if (hits)
        hits->add({"notifications.row." + note.id, clickable, {}, [control, note] {
                       // The callback holds its own copy of the note, so a click opens the note
                       // that was drawn even if the content has been replaced since.
                       if (control) control->open(note);
                   }});
}

void AppIcon::paint(QPainter& painter, const QRectF& rect, const NotificationsControl* control) const {
    // No control and an icon the control cannot give both end in a null image, and so in the
    // placeholder below.
    const QImage image = control ? control->icon(m_bundleID) : QImage();
    if (!image.isNull()) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(rect, image);
        painter.restore();
        return;
    }
    painter.fillPath(ContinuousRect::path(rect, 3.5), noteFaded(0.15));
}
