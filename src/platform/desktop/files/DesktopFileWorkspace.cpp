/*
 * Draws a file's icon as an image and starts drags that carry a local file's URL out of the
 * program's windows.
 */
#include "platform/desktop/files/DesktopFileWorkspace.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QWidget>

QImage DesktopFileWorkspace::icon(const QString& path, int pixels) const {
    const QIcon icon = QFileIconProvider().icon(QFileInfo(path));
    if (icon.isNull()) return {};
    return icon.pixmap(pixels, pixels).toImage();
}

std::unique_ptr<QMimeData> DesktopFileWorkspace::dragData(const QUrl& file) {
    auto data = std::make_unique<QMimeData>();
    data->setUrls({file});
    return data;
}

void DesktopFileWorkspace::dragOut(const QUrl& file) {
    if (!file.isLocalFile()) return;
    // The drag belongs to the window under the pointer, where the press that starts it landed.
    QWidget* source = QApplication::widgetAt(QCursor::pos());
    // Null when the pointer is over none of this program's widgets; no drag starts then.
    if (!source) return;
    auto* drag = new QDrag(source);
    // The drag takes ownership of the data, hence release(); Qt deletes the drag object itself
    // once it is over.
    drag->setMimeData(dragData(file).release());
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}
