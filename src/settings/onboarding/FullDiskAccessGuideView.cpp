/*
 * Plays the guide by time rather than by counting frames: while the widget is shown, a repeating
 * timer only requests repaints, and each paint asks the clock which moment of the loop to draw.
 * Late or merged ticks therefore skip frames without slowing the film.
 */
#include "settings/onboarding/FullDiskAccessGuideView.h"

#include "settings/kit/PaintedTexts.h"
#include "settings/onboarding/FullDiskAccessGuide.h"
#include "ui/AppIcon.h"
#include "ui/FrameTime.h"

#include <QPainter>
#include <QPointer>

FullDiskAccessGuideView::FullDiskAccessGuideView(Clock& clock, QWidget* parent)
    : QWidget(parent), m_clock(clock), m_icon(AppIcon::icon()) {
    setObjectName(QStringLiteral("notifications.guide"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

FullDiskAccessGuideView::~FullDiskAccessGuideView() { m_frames.cancel(); }

QSize FullDiskAccessGuideView::sizeHint() const { return {400, kHeight}; }

void FullDiskAccessGuideView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const SettingsKit::PaintedTexts::Frame words(*this, painter);
    FullDiskAccessGuide::paint(painter, QSizeF(size()), FullDiskAccessGuide::loopTime(FrameTime::now(m_clock)), m_icon);
}

void FullDiskAccessGuideView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A repeated show event keeps the running timer; an empty handle must count as cancelled, or
    // the first showing would start none.
    if (!m_frames.isCancelled()) return;
    QPointer<FullDiskAccessGuideView> self(this);
    m_frames = m_clock.every(kFrameInterval, [self] {
        if (!self) return;
        ++self->m_framesAsked;
        self->update();
    });
}

void FullDiskAccessGuideView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_frames.cancel();
}
