#include "widgets/shelf/DropWindow.h"

#include "model/IslandModel.h"
#include "platform/input/GlobalMouseMonitors.h"
#include "platform/screens/ScreenCoordinates.h"
#include "platform/screens/Screens.h"
#include "platform/screens/WindowServer.h"
#include "widgets/shelf/DropView.h"

#include <QCoreApplication>
#include <QWheelEvent>

#include <algorithm>

DropWindow::DropWindow(IslandModel& model, NotchGeometry notch, Services services)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::NoDropShadowWindowHint),
      m_model(model),
      m_notch(notch),
      m_services(services) {
    setObjectName(QStringLiteral("dropWindow"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    m_services.windowServer.setLevel(*this, WindowServer::kStatusLevel);
    m_services.windowServer.setCollectionBehavior(
        *this, WindowServer::kCanJoinAllSpaces | WindowServer::kStationary | WindowServer::kIgnoresCycle);
    m_view = new DropView(model, *this);
    place(false);
    watchForDrags();
    connect(&m_services.screens, &Screens::changed, this, [this] { place(m_model.isDropping()); });
    m_built = true;
    if (!offScreenAtRest()) m_services.windowServer.orderFront(*this);
}

DropWindow::~DropWindow() = default;

QSizeF DropWindow::sizeFor(const NotchGeometry& notch, bool armed, bool expanded) {
    if (expanded) return {notch.width + 320, 170};
    if (armed) return {notch.width + 420, 130};
    if (notch.hasNotch) return {notch.width, std::max(notch.topReserve, 20.0)};
    return {170, 22};
}

QRectF DropWindow::frameOn(const QRectF& screen, QSizeF size) {
    return {screen.center().x() - size.width() / 2, screen.y() + screen.height() - size.height(), size.width(),
            size.height()};
}

bool DropWindow::offScreenAtRest() const { return !m_services.windowServer.blendsClearPixels(); }

void DropWindow::place(bool expanded) {
    const QList<ScreenInfo> screens = m_services.screens.all();
    if (screens.isEmpty()) return;
    // Where no compositor blends its clear pixels the window would show as a
    // black strip: at rest it stays off the screen, and a drag elsewhere
    // (which arms it) brings it up to take the drop. It leaves before it
    // shrinks and comes after it has grown, so the strip never shows.
    const bool onScreen = !m_built || m_armed || expanded || !offScreenAtRest();
    if (!onScreen && !isHidden()) m_services.windowServer.orderOut(*this);
    const QRectF& first = screens.front().frame;
    m_frame = frameOn(first, sizeFor(m_notch, m_armed, expanded));
    setGeometry(ScreenCoordinates::toQt(*m_frame, first.height()).toRect());
    m_view->setGeometry(rect());
    // Once built, it is brought up again only when it was taken off (or a compositor came).
    if (m_built && onScreen && isHidden()) m_services.windowServer.orderFront(*this);
}

void DropWindow::watchForDrags() {
    // A drag anywhere else may be on its way here: catch it in the wider zone.
    connect(&m_services.monitors, &GlobalMouseMonitors::leftMouseDragged, this, [this] {
        if (m_armed || m_model.isDropping()) return;
        m_armed = true;
        place(false);
    });
    connect(&m_services.monitors, &GlobalMouseMonitors::leftMouseUp, this, [this] {
        if (!m_armed) return;
        m_armed = false;
        place(m_model.isDropping());
    });
}

void DropWindow::setWindowsBelow(std::function<QList<QWidget*>()> windows) { m_windowsBelow = std::move(windows); }

// Nothing the strip shows takes a wheel: it goes on to the widget beneath
// the pointer in the window below, then to each of its parents up to that
// window, until one takes it.
void DropWindow::wheelEvent(QWheelEvent* event) {
    event->ignore();
    if (!m_windowsBelow) return;
    const QPointF global = event->globalPosition();
    for (QWidget* below : m_windowsBelow()) {
        if (!below || below == this || !below->isVisible()) continue;
        const QPoint local = below->mapFromGlobal(global.toPoint());
        if (!below->rect().contains(local) || (!below->mask().isEmpty() && !below->mask().contains(local))) continue;
        QWidget* target = below->childAt(local);
        for (QWidget* widget = target ? target : below; widget; widget = widget->parentWidget()) {
            QWheelEvent turned(widget->mapFromGlobal(global), global, event->pixelDelta(), event->angleDelta(),
                               event->buttons(), event->modifiers(), event->phase(), event->inverted(),
                               event->source());
            turned.setAccepted(false);
            QCoreApplication::sendEvent(widget, &turned);
            if (turned.isAccepted()) return event->accept();
            if (widget == below) break;
        }
        return;
    }
}
