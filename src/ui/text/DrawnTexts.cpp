/*
 * Holds, for each thread, which record takes texts and which paint device they count for. A
 * Recording sets both; a Layer moves the device to an intermediate image and carries the transform
 * and opacity that lead from there to the recorded device. Texts noted on the current device are
 * stored in the recorded device's coordinates. Layers must end in the reverse order of their
 * start, since each puts back the state it found.
 */
#include "ui/text/DrawnTexts.h"

#include <QPaintDevice>

namespace {
thread_local DrawnTexts* t_recording = nullptr;
thread_local const QPaintDevice* t_device = nullptr;
// From the device drawn on to the recorded device, and the opacity it is laid there with.
thread_local QTransform t_toDevice;
thread_local double t_opacity = 1;

QColor opaque(QColor colour) {
    colour.setAlphaF(1);
    return colour;
}
}  // namespace

DrawnTexts::Recording::Recording(DrawnTexts& texts, const QPaintDevice* device)
    : m_previous(t_recording), m_previousDevice(t_device) {
    t_recording = &texts;
    t_device = device;
    t_toDevice = QTransform();
    t_opacity = 1;
}

DrawnTexts::Recording::~Recording() {
    t_recording = m_previous;
    t_device = m_previousDevice;
}

DrawnTexts::Layer::Layer(const QPainter& onto, const QPaintDevice* layer, QPointF offset, double opacity) {
    // A layer laid onto some other device stays inactive, so its destructor leaves the thread's
    // state alone.
    if (!t_recording || onto.device() != t_device) return;
    m_active = true;
    m_previousDevice = t_device;
    m_previousTransform = t_toDevice;
    m_previousOpacity = t_opacity;
    t_device = layer;
    // QTransform products apply the left factor first: with offset (10, 0) and a painter scaled by
    // 2, the layer's point (1, 1) becomes (11, 1), then (22, 2), then goes through the outer
    // layer's transform.
    t_toDevice = QTransform::fromTranslate(offset.x(), offset.y()) * onto.transform() * t_toDevice;
    t_opacity *= onto.opacity() * opacity;
}

DrawnTexts::Layer::~Layer() {
    if (!m_active) return;
    t_device = m_previousDevice;
    t_toDevice = m_previousTransform;
    t_opacity = m_previousOpacity;
}

bool DrawnTexts::recordsOnto(const QPainter& painter) { return t_recording && painter.device() == t_device; }

void DrawnTexts::note(const QPainter& painter, const QRectF& rect, const QString& shown, const QString& full,
                      const QFont& font, const QColor& colour) {
    if (!t_recording || painter.device() != t_device) return;
    const QPaintDevice* device = painter.device();
    const double dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 72;
    // The painter's own transform comes first, then the way from its device to the recorded one. A
    // 12-point font at 96 dpi is noted as 16.
    t_recording->m_texts.append(Text{shown, full, (painter.transform() * t_toDevice).mapRect(rect),
                                     font.pointSizeF() * dpi / 72.0, font.weight(),
                                     t_opacity * painter.opacity() * colour.alphaF(), opaque(colour)});
}
