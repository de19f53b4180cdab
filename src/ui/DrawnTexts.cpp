/*
 * Keeps, for each thread, the list that texts drawn on one paint device are noted in. A Recording
 * switches it on and restores the outer one when destroyed, so recordings nest and must end in
 * reverse order.
 */
#include "ui/DrawnTexts.h"

#include <QPaintDevice>

namespace {
thread_local DrawnTexts* t_recording = nullptr;
thread_local const QPaintDevice* t_device = nullptr;
}  // namespace

DrawnTexts::Recording::Recording(DrawnTexts& texts, const QPaintDevice* device)
    : m_previous(t_recording), m_previousDevice(t_device) {
    t_recording = &texts;
    t_device = device;
}

DrawnTexts::Recording::~Recording() {
    t_recording = m_previous;
    t_device = m_previousDevice;
}

void DrawnTexts::note(const QPainter& painter, const QRectF& rect, const QString& shown, const QString& full,
                      const QFont& font, const QColor& colour) {
    if (!t_recording || painter.device() != t_device) return;
    const QPaintDevice* device = painter.device();
    const double dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 72;
    // Stored in device coordinates: 12 points at 96 dpi become 12 × 96 / 72 = 16 pixels.
    t_recording->m_texts.append(Text{shown, full, painter.transform().mapRect(rect), font.pointSizeF() * dpi / 72.0,
                                     font.weight(), painter.opacity() * colour.alphaF()});
}
