/*
 * Reads and sets the clipboard's text and counts its changes. Each public call runs watch() first,
 * which connects to Qt's signal once; from then on both that signal and setString() raise the
 * count.
 */
#include "platform/desktop/workspace/QtPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

QtPasteboard::QtPasteboard(QObject* parent) : Pasteboard(parent) {}

void QtPasteboard::watch() const {
    if (m_watching) return;
    m_watching = true;
    QClipboard* clipboard = QGuiApplication::clipboard();
    connect(clipboard, &QClipboard::dataChanged, this, [this, clipboard] {
        // Our own write was counted when it was made; the desktop may tell of
        // it again, later.
        if (m_written && clipboard->mimeData() == m_written) return;
        // Foreign content ends the match with our write. The pointer is only compared, never
        // followed, since the clipboard may have deleted the object.
        m_written = nullptr;
        ++m_count;
    });
}

qint64 QtPasteboard::changeCount() const {
    watch();
    return m_count;
}

QStringList QtPasteboard::types() const {
    watch();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return {};
    QStringList types = data->formats();
    if (types.contains(passwordHint()) && data->data(passwordHint()).trimmed() == "secret")
        types.append(concealedType());
    return types;
}

std::optional<QString> QtPasteboard::string() const {
    watch();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) return std::nullopt;
    return data->text();
}

bool QtPasteboard::setString(const QString& text) {
    watch();
    auto* data = new QMimeData;
    data->setText(text);
    // Set before the clipboard gets the data: dataChanged may fire inside setMimeData(), and the
    // write would then be counted twice.
    m_written = data;
    ++m_count;
    QGuiApplication::clipboard()->setMimeData(data);  // the clipboard owns it now
    return true;
}
