#include "island/IslandPanel.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

#include "base/ScanLog.h"
#include "island/CardPainters.h"
#include "island/IslandWidget.h"
#include "island/IslandWindow.h"
#include "model/IslandModel.h"
#include "platform/input/Pointer.h"

namespace {

// Min edges inside, max edges outside, as the desktop's rectangles count.
bool contains(const QRectF& r, const QPointF& p) {
    return p.x() >= r.left() && p.x() < r.left() + r.width() && p.y() >= r.top() && p.y() < r.top() + r.height();
}

}  // namespace

IslandPanel::IslandPanel(IslandModel& model, std::optional<ScreenInfo> mirroring, Services services)
    : m_model(model),
      m_services(services),
      m_mirrorScreen(std::move(mirroring)),
      m_window(std::make_unique<IslandWindow>()) {
    const QPointer<IslandPanel> self(this);
    m_window->setHandlers({
        [self](QPointF point) {
            if (self) self->mouseDown(point);
        },
        [self] {
            if (self) self->mouseUp();
        },
        [self](const ScrollEvent& event) { return self && self->scrollWheel(event); },
    });
    startTrackingMouse();
    if (m_mirrorScreen) place(*m_mirrorScreen);
}

IslandPanel::~IslandPanel() {
    for (const auto& monitor : m_monitors) disconnect(monitor);
    m_services.pointer.watchArea(this, {});
    if (m_leaveTask) m_leaveTask->cancel();
}

void IslandPanel::followBuiltInDisplay(const std::optional<ScreenInfo>& screen) {
    std::optional<ScreenInfo> display = screen;
    if (!display) {
        const auto screens = m_services.screens.all();
        if (!screens.isEmpty()) display = screens.front();
    }
    if (!display) {
        orderOut();
        return;
    }
    place(*display);
    emit followed(m_islandScreen);
}

double IslandPanel::firstScreenHeight() const {
    const auto screens = m_services.screens.all();
    return screens.isEmpty() ? 0 : screens.front().frame.height();
}

void IslandPanel::place(const ScreenInfo& screen) {
    m_notch = NotchGeometry::of(screen);
    m_islandScreen = screen;
    const QRectF& display = screen.frame;
    m_frame = QRectF(display.center().x() - kWidth / 2, display.y() + display.height() - kHeight, kWidth, kHeight);
    m_window->place(m_frame, firstScreenHeight());
    installContentView();
    m_window->orderFront();
    // Where the desktop can only be asked, the pointer is followed closely near the panel only.
    m_services.pointer.watchArea(this, m_frame);
}

// Made anew at each placement, so the view gets the display's notch and
// identifier. The window's shape follows the island as the view draws it, so
// while the island springs open the pointer reaches it where it is drawn.
void IslandPanel::installContentView() {
    auto* view = new IslandWidget(m_model, m_notch, displayID(), m_services.clock, m_services.cards);
    view->followSettings(m_services.defaults);
    m_window->setContent(view);
    connect(view, &IslandWidget::islandMoved, this, [this] { refreshIsland(); });
    refreshIsland();
}

void IslandPanel::orderOut() {
    m_window->orderOut();
    m_services.pointer.watchArea(this, {});
}

bool IslandPanel::isShown() const { return m_window->isVisible(); }

bool IslandPanel::ignoresMouseEvents() const { return m_window->ignoresMouseEvents(); }

std::optional<quint32> IslandPanel::displayID() const {
    std::optional<quint32> id;
    if (m_islandScreen) id = m_islandScreen->displayID;
    return id;
}

// Both absent count as the same display.
bool IslandPanel::hoveredHere() const { return m_model.isHoveredOn(displayID()); }

QRectF IslandPanel::islandFrame() const {
    const QSizeF size = m_model.content(hoveredHere()).size(m_notch, int(m_model.sections().size()));
    const double width = std::max(size.width(), m_notch.width);
    const double floor = m_notch.topReserve > 0 ? m_notch.topReserve : 14;
    const double height = std::max(size.height(), floor);
    return QRectF(m_frame.center().x() - width / 2, m_frame.y() + m_frame.height() - height, width, height);
}

IslandWidget* IslandPanel::contentView() const { return qobject_cast<IslandWidget*>(m_window->content()); }

void IslandPanel::refreshIsland() {
    if (const IslandWidget* view = contentView()) m_window->setIsland(view->outline());
}

// The pointer is followed anywhere on the desktop, over this window too.
void IslandPanel::startTrackingMouse() {
    m_monitors.append(connect(&m_services.pointer, &Pointer::moved, this, [this] { updateHover(); }));
}

bool IslandPanel::pointerInHitArea() const {
    const QRectF hit = islandFrame().adjusted(-kHitMargin, -kHitMargin, kHitMargin, kHitMargin);
    return contains(hit, m_services.pointer.location());
}

void IslandPanel::setIgnoresMouseEvents(bool ignores) {
    if (m_window->ignoresMouseEvents() != ignores) m_window->setIgnoresMouseEvents(ignores);
}

// Runs on every pointer movement anywhere: the model and the window are
// written only when a value changes.
void IslandPanel::updateHover() {
    // A panel not on screen (not placed yet, or ordered out with no screens
    // left) has no island to hover.
    if (!isShown()) return;
    if (m_model.scrubbing()) {
        // A scrubber drag holds the hover, wherever the pointer goes.
        setIgnoresMouseEvents(false);
        return;
    }
    if (pointerInHitArea()) {
        if (m_leaveTask) {
            m_leaveTask->cancel();
            m_leaveTask.reset();
        }
        const auto mine = displayID();
        if (m_model.hoveredDisplay() != mine) m_model.setHoveredDisplay(mine);
        if (!m_model.isHovered()) m_model.setIsHovered(true);
        setIgnoresMouseEvents(false);
        return;
    }
    if (hoveredHere()) {
        if (m_leaveTask) return;
        // A short trip outside leaves the island open.
        m_leaveTask = m_services.clock.after(kLeaveDelay, [self = QPointer(this)] {
            if (!self || !self->m_leaveTask || self->m_leaveTask->isCancelled()) return;
            self->m_leaveTask.reset();
            if (self->m_model.scrubbing() || self->pointerInHitArea()) return;
            // The hover moved to another display's island: this window lets
            // the pointer through again, the model is that island's now.
            if (!self->hoveredHere()) return self->setIgnoresMouseEvents(true);
            self->m_model.setIsHovered(false);
            if (self->m_window->isKey() && !self->m_window->isEditingText()) self->m_window->resignKey();
            self->setIgnoresMouseEvents(true);
        });
        return;
    }
    setIgnoresMouseEvents(true);
}

void IslandPanel::mouseDown(const QPointF& windowPoint) {
    ScanLog::write(QStringLiteral("island: mouseDown at %1,%2")
                       .arg(qint64(std::trunc(windowPoint.x())))
                       .arg(qint64(std::trunc(windowPoint.y()))));
}

// A text field being edited keeps the keyboard.
void IslandPanel::mouseUp() {
    m_services.clock.onMain([self = QPointer(this)] {
        if (self && self->m_window->isKey() && !self->m_window->isEditingText()) self->m_window->resignKey();
    });
}

bool IslandPanel::scrollWheel(const ScrollEvent& event) {
    if (!hoveredHere()) return false;
    return m_services.cards.scroll(m_model.content(true).kind(), event, m_model);
}
