/*
 * Paints a checkable cell made of a kept picture of one style with a title under it. paintEvent()
 * asks the shared drawer for the picture only when none is kept or the kept one was made for
 * another pixel ratio. Dimming, the outline and the title are laid over it at each paint, so a
 * change to them costs no new drawing. setLook() and forget() drop the picture and ask for a
 * repaint, which then makes it anew.
 */
#include "settings/panes/LockStyleCell.h"

#include "model/media/CoverFlip.h"
#include "settings/kit/PaintedTexts.h"
#include "settings/kit/SettingsKit.h"
#include "settings/preview/LockStyleThumb.h"
#include "ui/FrameTime.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
// 87.5 points, 0.625 of 140; the half point is one reason the sizes below are rounded up.
constexpr double kThumbHeight = 0.625 * LockStyleCell::kThumbWidth;
}  // namespace

LockStyleCell::LockStyleCell(LockScreenStyle style, LockStyleThumb& thumb, CoverFlip& flip, const Clock& clock,
                             QWidget* parent)
    : QAbstractButton(parent), m_style(style), m_thumb(thumb), m_flip(flip), m_clock(clock) {
    setObjectName(QStringLiteral("lock.style.") + LockScreenStyles::id(style));
    setText(LockScreenStyles::title(style));
    setCheckable(true);
    // One chosen style among the grid's cells.
    setAutoExclusive(true);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LockStyleCell::setLook(const Look& look) {
    if (look == m_look) return;
    m_look = look;
    forget();
}

void LockStyleCell::setDimmed(bool dimmed) {
    if (dimmed == m_dimmed) return;
    m_dimmed = dimmed;
    update();
}

void LockStyleCell::forget() {
    m_picture = QImage();
    update();
}

QFont LockStyleCell::titleFont() const {
    return SettingsKit::font(kTitlePoints, isChecked() ? QFont::DemiBold : QFont::Normal);
}

QSize LockStyleCell::sizeHint() const {
    // Measured in the heavier face whether checked or not, so checking a cell cannot change its
    // hint and shift the grid.
    const QFontMetricsF metrics(SettingsKit::font(kTitlePoints, QFont::DemiBold));
    return {int(std::ceil(kThumbWidth)), int(std::ceil(kThumbHeight + kSpacing + metrics.height()))};
}

void LockStyleCell::paintEvent(QPaintEvent*) {
    const double ratio = devicePixelRatioF();
    if (m_picture.isNull() || m_picture.devicePixelRatio() != ratio) {
        // At a ratio of 2 this is 280 by 175 pixels; with the ratio set on the image, the drawer
        // still works in points.
        m_picture = QImage(int(std::ceil(kThumbWidth * ratio)), int(std::ceil(kThumbHeight * ratio)),
                           QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(ratio);
        // A new QImage starts with undefined pixels.
        m_picture.fill(Qt::transparent);
        m_pictureTexts = DrawnTexts();
        const DrawnTexts::Recording recording(m_pictureTexts, &m_picture);
        QPainter thumb(&m_picture);
        thumb.setRenderHint(QPainter::Antialiasing, true);
        m_thumb.paint(thumb, kThumbWidth, m_style, m_look.font, m_look.cover, m_flip, true, FrameTime::now(m_clock));
        ++m_renders;
    }

    QPainter painter(this);
    SettingsKit::PaintedTexts::Frame words(*this, painter);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setOpacity(m_dimmed ? kDimmed : 1.0);
    // Goes negative on a narrow cell: at width 100 the left edge is -20, so both sides are cut
    // evenly.
    const QRectF square((width() - kThumbWidth) / 2, 0, kThumbWidth, kThumbHeight);
    painter.drawImage(square.topLeft(), m_picture);
    words.also(m_pictureTexts, square.topLeft(), painter.opacity());
    const QColor accent = palette().color(QPalette::Highlight);
    if (isChecked()) {
        // Stroked inside the edge: the line's middle half its width in.
        const double inset = kOutline / 2;
        painter.setPen(QPen(accent, kOutline));
        painter.setBrush(Qt::NoBrush);
        // The inset is 1.25 and the radius 5.75, so the line's outer edge follows the 7 point
        // corner.
        painter.drawRoundedRect(square.adjusted(inset, inset, -inset, -inset), kRadius - inset, kRadius - inset);
    }
    painter.setFont(titleFont());
    painter.setPen(isChecked() ? accent : palette().color(QPalette::WindowText));
    const QRectF title(0, kThumbHeight + kSpacing, width(), height() - kThumbHeight - kSpacing);
    painter.drawText(title, Qt::AlignHCenter | Qt::AlignTop, text());
    DrawnTexts::note(painter, title, text(), text(), titleFont(),
                     isChecked() ? accent : palette().color(QPalette::WindowText));
}
