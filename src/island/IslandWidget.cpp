#include "island/IslandWidget.h"

#include "model/IslandModel.h"
#include "ui/FrameTime.h"
#include "platform/Host.h"
#include "platform/UserDefaults.h"
#include "widgets/Caffeinate.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>

namespace {
constexpr double kFrameInterval = 1.0 / 60;
}  // namespace

IslandWidget::IslandWidget(IslandModel& model, NotchGeometry notch, std::optional<quint32> display, QWidget* parent)
    : QWidget(parent), m_view(model, notch, display) {
    setObjectName(QStringLiteral("island"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    m_view.sync(FrameTime::now());
    connect(&model, &IslandModel::changed, this, [this] { modelChanged(); });
    connect(&Host::current().defaults(), &UserDefaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String("islandAutoHide") || key == QLatin1String("islandStyle")) modelChanged();
    });
    connect(&Caffeinate::of(Host::current().powerAssertions(), Host::current().screenLock()), &Caffeinate::isOnChanged, this, [this] { update(); });
}

IslandWidget::~IslandWidget() { m_frames.cancel(); }

void IslandWidget::setNotch(const NotchGeometry& notch) {
    m_view.setNotch(notch);
    modelChanged();
}

QPainterPath IslandWidget::outline() const { return m_view.outline(QSizeF(size()), FrameTime::now()); }

void IslandWidget::modelChanged() {
    // Note the change at the moment it happens, so the spring starts there
    // even when the next frame comes later.
    const double t = FrameTime::now();
    m_view.sync(t);
    update();
    keepFramesComing(t);
    emit islandMoved();
}

// Frames also stop here, not only after a paint: a hidden window is never
// painted.
void IslandWidget::nextFrame() {
    update();
    keepFramesComing(FrameTime::now());
    emit islandMoved();
}

void IslandWidget::paintEvent(QPaintEvent*) {
    const double t = FrameTime::now();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    m_view.paint(painter, QSizeF(size()), t);
    keepFramesComing(t);
}

void IslandWidget::keepFramesComing(double t) {
    const bool animating = m_view.isAnimating(t);
    if (animating && m_frames.isCancelled()) {
        QPointer<IslandWidget> self(this);
        m_frames = Host::current().clock().every(kFrameInterval, [self] {
            if (self) self->nextFrame();
        });
    } else if (!animating && !m_frames.isCancelled()) {
        m_frames.cancel();
    }
}

void IslandWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_view.hits().click(event->position())) {
        event->accept();
        return;
    }
    event->ignore();
}

bool IslandWidget::event(QEvent* event) {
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
