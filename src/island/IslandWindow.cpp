#include "island/IslandWindow.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWheelEvent>
#include <QWindow>

#include "platform/screens/ScreenCoordinates.h"

namespace {

// Windows drawn into memory only (offscreen rendering) have no shape and no
// stacking order to set.
bool onScreen() { return QGuiApplication::platformName() != QLatin1String("offscreen"); }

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
    setIsland(QPainterPath());
    winId();  // made now, so its number holds from the start
    applyInputFlag();
}

void IslandWindow::place(const QRectF& frame, double firstHeight) {
    const QRectF qt = ScreenCoordinates::toQt(frame, firstHeight);
    move(qt.topLeft().toPoint());
}

void IslandWindow::setIgnoresMouseEvents(bool ignores) { m_ignoresMouseEvents = ignores; }

// On the window itself rather than the widget: changing a widget's flags
// makes its window anew, while the window's input flag only changes its
// input region.
void IslandWindow::applyInputFlag() {
    if (QWindow* window = windowHandle()) window->setFlag(Qt::WindowTransparentForInput, !m_drawn);
}

void IslandWindow::setIsland(const QPainterPath& outline) {
    if (m_shaped && outline == m_outline) return;
    m_outline = outline;
    m_shaped = true;
    // The shape also keeps the clear rest of the window off the screen where
    // no compositor blends it, and is where the window takes the pointer. An
    // empty shape would show the whole window, so a missing island (or one
    // slid out above the window) keeps one point, which lets the pointer
    // through like the rest.
    const QRegion shape = QRegion(outline.toFillPolygon().toPolygon(), Qt::WindingFill) & rect();
    if (onScreen()) setMask(shape.isEmpty() ? QRegion(0, 0, 1, 1) : shape);
    if (m_drawn == !shape.isEmpty()) return;
    m_drawn = !shape.isEmpty();
    applyInputFlag();
}

void IslandWindow::setContent(QWidget* content) {
    delete m_content.data();
    m_content = content;
    if (!content) return;
    content->setParent(this);
    content->setGeometry(rect());
    content->installEventFilter(this);
    content->show();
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

void IslandWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_content) m_content->setGeometry(rect());
}

void IslandWindow::reportMouseDown(QPointF qtPoint) {
    if (m_handlers.mouseDown) m_handlers.mouseDown(ScreenCoordinates::windowPointFromQt(qtPoint, height()));
}

// Every press on the window lands on the view that fills it; it is reported
// here first and then goes on to the view. A press the view ignores comes
// back to the window (mousePressEvent) and is not reported twice.
bool IslandWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_content && event->type() == QEvent::MouseButtonPress)
        reportMouseDown(m_content->mapTo(this, static_cast<QMouseEvent*>(event)->position()));
    return QWidget::eventFilter(watched, event);
}

void IslandWindow::mousePressEvent(QMouseEvent* event) {
    if (!m_content) reportMouseDown(event->position());
    QWidget::mousePressEvent(event);
}

void IslandWindow::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (m_handlers.mouseUp) m_handlers.mouseUp();
}

void IslandWindow::wheelEvent(QWheelEvent* event) {
    const ScrollEvent scroll = ScrollEvent::from(*event);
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
