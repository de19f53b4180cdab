#pragma once

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

class DropWindow;
class IslandModel;
class QMimeData;

// The drop window's content: it takes file drags (anything without URLs
// never reaches it), tells the model while one hovers (isDropping, which
// shows the island's drop prompt and expands the window) and hands dropped
// files to the model's shelf. It draws black at 1 % opacity over its whole
// frame, so it looks empty while the desktop still routes drags to it.
// Main thread.
class DropView : public QWidget {
    Q_OBJECT
public:
    DropView(IslandModel& model, DropWindow& panel);

    // The local files a drag carries, in its order. Anything else (a web
    // link, say) is left out: the shelf keeps files it can find again.
    static QList<QUrl> fileURLs(const QMimeData* data);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Whether the drag is taken; logs its arrival once per entry.
    bool begin(const QMimeData* data);
    void end();

    IslandModel& m_model;
    QPointer<DropWindow> m_panel;
    bool m_logged = false;
};
