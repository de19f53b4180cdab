#include "settings/panes/PresetCircle.h"

#include "settings/kit/PaintedTexts.h"
#include "settings/kit/SettingsKit.h"
#include "ui/text/DrawnTexts.h"
#include "widgets/timer/TimerSettings.h"

#include <QFontMetricsF>
#include <QPainter>

#include <tuple>

namespace {
constexpr double kNumberPoints = 12;
constexpr double kUnitPoints = 7.5;
constexpr double kUnitOpacity = 0.75;
constexpr double kOffOpacity = 0.08;
// The two lines overlap by a point.
constexpr double kLabelLineGap = -1;

QFont numberFont() { return SettingsKit::font(kNumberPoints, QFont::DemiBold); }
QFont unitFont() { return SettingsKit::font(kUnitPoints, QFont::Medium); }
}  // namespace

PresetCircle::PresetCircle(double minutes, QWidget* parent) : QAbstractButton(parent), m_minutes(minutes) {
    std::tie(m_number, m_unit) = TimerSettings::label(minutes);
    setText(m_number + u' ' + m_unit);
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(kSide, kSide);
}

QRectF PresetCircle::numberRect() const {
    const double number = QFontMetricsF(numberFont()).height();
    const double unit = QFontMetricsF(unitFont()).height();
    const double top = (kSide - (number + kLabelLineGap + unit)) / 2;
    return {0, top, double(kSide), number};
}

QRectF PresetCircle::unitRect() const {
    const QRectF number = numberRect();
    return {0, number.bottom() + kLabelLineGap, double(kSide), QFontMetricsF(unitFont()).height()};
}

void PresetCircle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const SettingsKit::PaintedTexts::Frame words(*this, painter);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const bool on = isChecked();
    const QColor primary = palette().color(QPalette::WindowText);
    QColor fill = on ? palette().color(QPalette::Highlight) : primary;
    if (!on) fill.setAlphaF(float(fill.alphaF() * kOffOpacity));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(0, 0, kSide, kSide));

    const QColor ink = on ? QColor(Qt::white) : primary;
    painter.setPen(ink);
    painter.setFont(numberFont());
    painter.drawText(numberRect(), Qt::AlignCenter, m_number);
    DrawnTexts::note(painter, numberRect(), m_number, m_number, numberFont(), ink);
    painter.setFont(unitFont());
    painter.setOpacity(kUnitOpacity);
    painter.drawText(unitRect(), Qt::AlignCenter, m_unit);
    DrawnTexts::note(painter, unitRect(), m_unit, m_unit, unitFont(), ink);
}

bool PresetCircle::hitButton(const QPoint& pos) const {
    const QPointF offset = QPointF(pos) + QPointF(0.5, 0.5) - QPointF(kSide / 2.0, kSide / 2.0);
    return QPointF::dotProduct(offset, offset) <= (kSide / 2.0) * (kSide / 2.0);
}
