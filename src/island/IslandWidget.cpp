#include "island/IslandWidget.h"

#include "base/ScanLog.h"
#include "island/CardPainters.h"
#include "model/IslandModel.h"
#include "platform/UserDefaults.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <set>
#include <utility>

namespace {
// The display's frame: the least time between two frames of the island.
constexpr double kSoonest = IslandView::kFrameInterval;
// How early a frame may be taken when the tick comes: a quarter of a frame.
constexpr double kEarly = IslandView::kFrameInterval / 4;
}  // namespace

IslandWidget::IslandWidget(IslandModel& model, NotchGeometry notch, std::optional<quint32> display, Clock& clock,
                           const CardPainters& cards, QWidget* parent)
    : QWidget(parent), m_clock(clock), m_frames(clock), m_view(model, notch, display, cards) {
    setObjectName(QStringLiteral("island"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    m_view.sync(now());
    connect(&model, &IslandModel::changed, this, [this] { modelChanged(); });
    connect(&cards, &CardPainters::changed, this, [this] { repaintSoon(); });
}

IslandWidget::~IslandWidget() {
    cancelDrag();
    m_tick.cancel();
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

double IslandWidget::now() {
    const double t = m_frames.now();
    if (const double step = m_frames.wallClockMoved(t); step != 0) m_view.wallClockMoved(step);
    return t;
}

QPainterPath IslandWidget::outline() const { return m_view.outline(QSizeF(size()), m_frames.now()); }

void IslandWidget::modelChanged() {
    // Note the change at the moment it happens, so the spring starts there
    // even when the next frame comes later.
    const double t = now();
    m_view.sync(t);
    repaintSoon();
    schedule(t);
    emit islandMoved();
}

void IslandWidget::repaintSoon() {
    if (m_frames.monotonic() - m_lastFrame >= kSoonest) {
        updateIsland();
        return;
    }
    m_repaintAsked = true;
    schedule(now());
}

// Only where the island is now and where it was last drawn: the rest of the
// window is clear and stays so.
void IslandWidget::updateIsland() {
    const QRect area = islandArea(now());
    update(area.united(m_drawn));
    m_drawn = area;
    m_lastFrame = m_frames.monotonic();
    ++m_framesAsked;
}

QRect IslandWidget::islandArea(double t) const {
    // A pixel more on each side for the soft edge.
    return m_view.islandRect(QSizeF(size()), t).toAlignedRect().adjusted(-1, -1, 1, 1);
}

void IslandWidget::paintEvent(QPaintEvent* event) {
    const auto started = std::chrono::steady_clock::now();
    const double t = now();
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        m_view.paint(painter, QSizeF(size()), t, event->rect());
    }
    // The end of the start as the user sees it, which the start-up's cost is measured to.
    static bool firstFrameLogged = false;
    if (!std::exchange(firstFrameLogged, true)) ScanLog::write(QStringLiteral("launch: first island frame"));
    const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (m_paintMs.size() < kPaintsTimed)
        m_paintMs.push_back(took);
    else
        m_paintMs[m_paints % kPaintsTimed] = took;
    ++m_paints;
    // The island may have moved on since the repaint was asked for; the next
    // repaint covers where it is drawn now too.
    m_drawn = m_drawn.united(islandArea(t) & rect());
    // A frame a tick paints is followed by the tick's own schedule.
    if (!m_ticking) schedule(t);
}

void IslandWidget::schedule(double t) { schedule(t, m_view.motions(QSizeF(size()), t)); }

void IslandWidget::schedule(double t, const std::vector<CardRegistry::Motion>& moving) {
    const double mono = m_frames.monotonic();
    if (const double interval = m_view.frameInterval(t); interval > 0) {
        if (!m_wholeDue) m_wholeDue = m_lastFrame + interval;
    } else {
        m_wholeDue.reset();
    }
    // A part keeps its pace while it goes on moving; one that starts moving
    // has its first frame an interval from now; one at rest (drawn where it
    // stays) has its next when the rest ends.
    std::map<double, double> due;
    for (const auto& motion : moving) {
        if (motion.interval <= 0) continue;
        double at = mono + motion.still;
        if (motion.still <= 0) {
            const auto kept = m_partsDue.find(motion.interval);
            at = kept != m_partsDue.end() ? kept->second : mono + motion.interval;
        }
        if (const auto [found, added] = due.emplace(motion.interval, at); !added)
            found->second = std::min(found->second, at);
    }
    m_partsDue = std::move(due);

    std::optional<double> next = m_wholeDue;
    if (m_repaintAsked) next = mono;
    for (const auto& [interval, at] : m_partsDue) next = next ? std::min(*next, at) : at;
    if (!next) {
        m_tick.cancel();
        return;
    }
    // Never more frames than the display shows.
    const double at = std::max(*next, m_lastFrame + kSoonest);
    if (!m_tick.isCancelled() && m_tickAt <= at) return;
    m_tick.cancel();
    m_tickAt = at;
    QPointer<IslandWidget> self(this);
    m_tick = m_clock.after(std::max(0.0, at - mono), [self] {
        if (self) self->tick();
    });
}

IslandWidget::Paints IslandWidget::takePaints() {
    Paints taken{m_paints, 0};
    if (!m_paintMs.empty()) {
        const auto middle = m_paintMs.begin() + std::ptrdiff_t(m_paintMs.size() / 2);
        std::nth_element(m_paintMs.begin(), middle, m_paintMs.end());
        taken.medianMs = *middle;
    }
    m_paints = 0;
    m_paintMs.clear();
    return taken;
}

// Frames also stop here, not only after a paint: a hidden window is never
// painted.
void IslandWidget::tick() {
    m_tick = {};
    const double t = now();
    // A spring that has settled lets its parts move again.
    m_view.sync(t);
    const double mono = m_frames.monotonic();
    // A frame a little early is taken now: waiting for it would cost a
    // whole display frame.
    const double due = mono + kEarly;
    const auto following = [mono](double at, double interval) {
        at += interval;
        return at <= mono ? mono + interval : at;
    };
    const bool whole = m_repaintAsked || (m_wholeDue && *m_wholeDue <= due);
    if (m_wholeDue && *m_wholeDue <= due) m_wholeDue = following(*m_wholeDue, IslandView::kFrameInterval);
    m_repaintAsked = false;
    std::set<double> came;
    for (auto& [interval, at] : m_partsDue) {
        if (at > due) continue;
        came.insert(interval);
        at = following(at, interval);
    }
    const std::vector<CardRegistry::Motion> moving = m_view.motions(QSizeF(size()), t);
    if (whole) {
        // The parts are inside the island: their frames come with it.
        updateIsland();
        emit islandMoved();
    } else if (!came.empty()) {
        QRect parts;
        for (const auto& motion : moving)
            // A point of margin for antialiased edges.
            if (came.contains(motion.interval)) parts |= motion.rect.toAlignedRect().adjusted(-1, -1, 1, 1);
        if (!parts.isEmpty()) {
            // Painted right here: an update would be posted, and the loop
            // woken a second time for every frame to paint it.
            m_ticking = true;
            repaint(parts);
            m_ticking = false;
            m_lastFrame = mono;
            ++m_framesAsked;
        }
    }
    schedule(t, moving);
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
