#include "island/IslandWindow.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>

#include "platform/ScreenCoordinates.h"

namespace {

// Windows drawn into memory only (offscreen rendering) have no shape and no
// stacking order to set.
bool onScreen() { return QGuiApplication::platformName() != QLatin1String("offscreen"); }

QPainterPath outline(const QRectF& island) {
    QPainterPath path;
    const double radius = std::min(island.height() / 2, 14.0);
    path.addRoundedRect(island, radius, radius);
    return path;
}

}  // namespace

IslandWindow::IslandWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::NoDropShadowWindowHint) {
    setObjectName(QStringLiteral("islandPanel"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kWidth, kHeight);
    setIsland(QRectF());
    winId();  // made now, so its number holds from the start
    applyInputFlag();
}

void IslandWindow::place(const QRectF& frame, double firstHeight) {
    const QRectF qt = ScreenCoordinates::toQt(frame, firstHeight);
    move(qt.topLeft().toPoint());
}

void IslandWindow::setIgnoresMouseEvents(bool ignores) {
    if (ignores == m_ignoresMouseEvents) return;
    m_ignoresMouseEvents = ignores;
    applyInputFlag();
}

// On the window itself rather than the widget: changing a widget's flags
// makes its window anew, while the window's input flag only changes its
// input region.
void IslandWindow::applyInputFlag() {
    if (QWindow* window = windowHandle()) window->setFlag(Qt::WindowTransparentForInput, m_ignoresMouseEvents);
}

void IslandWindow::setIsland(const QRectF& island) {
    if (island == m_island && m_shaped) return;
    m_island = island;
    m_shaped = true;
    // The shape also keeps the clear rest of the window off the screen where
    // no compositor blends it. An empty shape would show the whole window,
    // so a missing island keeps one point.
    const QRegion shape = island.isEmpty() ? QRegion(0, 0, 1, 1) : QRegion(outline(island).toFillPolygon().toPolygon());
    if (onScreen()) setMask(shape);
    update();
}

void IslandWindow::setPainter(Painter painter) {
    m_painter = std::move(painter);
    update();
}

void IslandWindow::paintOutline(QPainter& painter, const QRectF& island) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(outline(island), Qt::black);
}

void IslandWindow::orderFront() {
    show();
    if (onScreen()) raise();
}

void IslandWindow::orderOut() { hide(); }

bool IslandWindow::isEditingText() const {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != this) return false;
    return qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) ||
           qobject_cast<QAbstractSpinBox*>(focus);
}

void IslandWindow::resignKey() {
    if (QWidget* focus = focusWidget()) focus->clearFocus();
}

void IslandWindow::paintEvent(QPaintEvent*) {
    if (m_island.isEmpty()) return;
    QPainter painter(this);
    if (m_painter)
        m_painter(painter, m_island);
    else
        paintOutline(painter, m_island);
}

void IslandWindow::mousePressEvent(QMouseEvent* event) {
    if (m_handlers.mouseDown) m_handlers.mouseDown(ScreenCoordinates::windowPointFromQt(event->position(), height()));
    QWidget::mousePressEvent(event);
}

void IslandWindow::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (m_handlers.mouseUp) m_handlers.mouseUp();
}

void IslandWindow::wheelEvent(QWheelEvent* event) {
    ScrollEvent scroll;
    if (!event->pixelDelta().isNull()) {
        scroll.hasPreciseDeltas = true;
        scroll.deltaY = event->pixelDelta().y();
    } else {
        scroll.deltaY = event->angleDelta().y() / 120.0;  // in wheel steps
    }
    scroll.invertedFromDevice = event->inverted();
    if (m_handlers.scrolled && m_handlers.scrolled(scroll)) {
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

void IslandWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    applyInputFlag();
}
