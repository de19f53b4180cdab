#include "island/IslandWidget.h"

#include "island/CardPainters.h"
#include "model/IslandModel.h"
#include "platform/UserDefaults.h"
#include "ui/FrameTime.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>
#include <QWheelEvent>

#include <set>
#include <utility>

IslandWidget::IslandWidget(IslandModel& model, NotchGeometry notch, std::optional<quint32> display, Clock& clock,
                           const CardPainters& cards, QWidget* parent)
    : QWidget(parent), m_clock(clock), m_view(model, notch, display, cards) {
    setObjectName(QStringLiteral("island"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    m_view.sync(now());
    connect(&model, &IslandModel::changed, this, [this] { modelChanged(); });
    connect(&cards, &CardPainters::changed, this, [this] { updateIsland(); });
}

IslandWidget::~IslandWidget() {
    cancelDrag();
    m_frames.cancel();
    for (auto& [interval, timer] : m_parts) timer.cancel();
}

void IslandWidget::setNotch(const NotchGeometry& notch) {
    m_view.setNotch(notch);
    modelChanged();
}

void IslandWidget::setPresentation(const IslandPresentation& presentation) {
    m_view.setPresentation(presentation);
    modelChanged();
}

void IslandWidget::followSettings(const UserDefaults& defaults) {
    m_view.setPresentation(IslandPresentation::of(defaults));
    modelChanged();
    const UserDefaults* settings = &defaults;
    connect(settings, &UserDefaults::changed, this, [this, settings](const QString& key) {
        if (IslandPresentation::readsSetting(key)) setPresentation(IslandPresentation::of(*settings));
    });
}

double IslandWidget::now() const { return FrameTime::now(m_clock); }

QPainterPath IslandWidget::outline() const { return m_view.outline(QSizeF(size()), now()); }

void IslandWidget::modelChanged() {
    // Note the change at the moment it happens, so the spring starts there
    // even when the next frame comes later.
    const double t = now();
    m_view.sync(t);
    updateIsland();
    keepFramesComing(t);
    keepPartsMoving(t);
    emit islandMoved();
}

// Only where the island is now and where it was last drawn: the rest of the
// window is clear and stays so.
void IslandWidget::updateIsland() {
    const QRect area = islandArea(now());
    update(area.united(m_drawn));
    m_drawn = area;
}

QRect IslandWidget::islandArea(double t) const {
    // A pixel more on each side for the soft edge.
    return m_view.islandRect(QSizeF(size()), t).toAlignedRect().adjusted(-1, -1, 1, 1);
}

// Frames also stop here, not only after a paint: a hidden window is never
// painted.
void IslandWidget::nextFrame() {
    updateIsland();
    const double t = now();
    keepFramesComing(t);
    keepPartsMoving(t);
    emit islandMoved();
}

void IslandWidget::paintEvent(QPaintEvent* event) {
    const double t = now();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    m_view.paint(painter, QSizeF(size()), t, event->rect());
    // The island may have moved on since the repaint was asked for; the next
    // repaint covers where it is drawn now too.
    m_drawn = m_drawn.united(islandArea(t) & rect());
    keepFramesComing(t);
    keepPartsMoving(t);
}

void IslandWidget::keepFramesComing(double t) {
    const double interval = m_view.frameInterval(t);
    if (interval > 0 && (m_frames.isCancelled() || interval != m_frameInterval)) {
        m_frames.cancel();
        m_frameInterval = interval;
        QPointer<IslandWidget> self(this);
        m_frames = m_clock.every(interval, [self] {
            if (self) self->nextFrame();
        });
    } else if (interval <= 0 && !m_frames.isCancelled()) {
        m_frames.cancel();
    }
}

void IslandWidget::keepPartsMoving(double t) {
    std::set<double> wanted;
    for (const auto& motion : m_view.motions(QSizeF(size()), t))
        if (motion.interval > 0) wanted.insert(motion.interval);
    for (auto it = m_parts.begin(); it != m_parts.end();) {
        if (wanted.contains(it->first)) {
            ++it;
            continue;
        }
        it->second.cancel();
        it = m_parts.erase(it);
    }
    for (const double interval : wanted) {
        if (m_parts.contains(interval)) continue;
        QPointer<IslandWidget> self(this);
        m_parts[interval] = m_clock.every(interval, [self, interval] {
            if (self) self->moveParts(interval);
        });
    }
}

void IslandWidget::moveParts(double interval) {
    const double t = now();
    bool moving = false;
    for (const auto& motion : m_view.motions(QSizeF(size()), t)) {
        if (motion.interval != interval) continue;
        // A point of margin for antialiased edges.
        update(motion.rect.toAlignedRect().adjusted(-1, -1, 1, 1));
        moving = true;
    }
    if (!moving) keepPartsMoving(t);
}

void IslandWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (auto drag = m_view.hits().dragAt(event->position())) {
        // A press the window never released (it lost the mouse unnoticed) ends first.
        cancelDrag();
        m_drag = std::move(drag);
        if (m_drag->press) m_drag->press(event->position());
        event->accept();
        return;
    }
    if (m_view.hits().click(event->position())) {
        event->accept();
        return;
    }
    event->ignore();
}

void IslandWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!m_drag) return event->ignore();
    // Copied: the handler may end the drag.
    const auto move = m_drag->move;
    if (move) move(event->position());
    event->accept();
}

// The release also goes on to the window, which gives up the keyboard.
void IslandWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_drag) {
        const auto release = std::exchange(m_drag, std::nullopt)->release;
        if (release) release(event->position());
    }
    event->ignore();
}

void IslandWidget::cancelDrag() {
    if (!m_drag) return;
    const auto cancel = std::exchange(m_drag, std::nullopt)->cancel;
    if (cancel) cancel();
}

void IslandWidget::hideEvent(QHideEvent* event) {
    cancelDrag();
    QWidget::hideEvent(event);
}

// A scroll over a control that takes scrolls (a wheel of digits) stays with
// it; any other goes on to the window, which may turn it into volume.
void IslandWidget::wheelEvent(QWheelEvent* event) {
    if (m_view.hits().scroll(event->position(), ScrollInput::of(ScrollEvent::from(*event)))) {
        event->accept();
        return;
    }
    event->ignore();
}

bool IslandWidget::event(QEvent* event) {
    // The window lost the mouse in the middle of a drag: no release will come.
    if (event->type() == QEvent::UngrabMouse) cancelDrag();
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = m_view.hits().tooltip(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}
