/*
 * Turns Qt's drag events into the model's dropping state and, on a drop, into shelf files.
 * Entering and moving both go through begin(), leaving and dropping both through end(), so the
 * state and the window's placement change together.
 */
#include "widgets/shelf/DropView.h"

#include "base/ScanLog.h"
#include "model/IslandModel.h"
#include "widgets/shelf/DropWindow.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

// The window is the parent and is held by a guarded pointer that turns null once it is destroyed;
// the model is a plain reference and must outlive the view.
DropView::DropView(IslandModel& model, DropWindow& panel) : QWidget(&panel), m_model(model), m_panel(&panel) {
    setObjectName(QStringLiteral("dropView"));
    setAcceptDrops(true);
    setFocusPolicy(Qt::NoFocus);
}

QList<QUrl> DropView::fileURLs(const QMimeData* data) {
    QList<QUrl> files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) files.append(url);
    return files;
}

// Runs again for each move, so the log line and the state change are each guarded to happen once
// per drag. A drag without local files returns before the model is touched.
bool DropView::begin(const QMimeData* data) {
    const QList<QUrl> files = fileURLs(data);
    if (!m_logged) {
        m_logged = true;
        ScanLog::write(QStringLiteral("shelf: drag arrived — %1 file(s)").arg(files.size()));
    }
    if (files.isEmpty()) return false;
    if (!m_model.isDropping()) {
        m_model.setIsDropping(true);
        if (m_panel) m_panel->place(true);
    }
    return true;
}

void DropView::end() {
    m_logged = false;
    m_model.setIsDropping(false);
    if (m_panel) m_panel->place(false);
}

void DropView::dragEnterEvent(QDragEnterEvent* event) {
    // Registered for file URLs alone: a drag of text never arrives.
    if (!event->mimeData()->hasUrls()) return event->ignore();
    // Qt sends no leave after a refused entry, so every entry starts afresh.
    m_logged = false;
    if (!begin(event->mimeData())) return event->ignore();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DropView::dragMoveEvent(QDragMoveEvent* event) {
    if (!event->mimeData()->hasUrls() || !begin(event->mimeData())) return event->ignore();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DropView::dragLeaveEvent(QDragLeaveEvent* event) {
    end();
    event->accept();
}

void DropView::dropEvent(QDropEvent* event) {
    const QList<QUrl> files = fileURLs(event->mimeData());
    // Qt sends no leave event after a drop, so the dropping state is ended here, also when the
    // drop is then refused.
    end();
    if (files.isEmpty()) return event->ignore();
    m_model.add(files);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DropView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor::fromRgbF(0, 0, 0, 0.01f));
}
