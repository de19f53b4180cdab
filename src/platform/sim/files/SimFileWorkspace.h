#pragma once

#include "platform/files/FileWorkspace.h"

#include <QHash>
#include <QList>

// Icons as a test sets them (none unless set), and a record of the files
// dragged out.
class SimFileWorkspace final : public FileWorkspace {
public:
    QImage icon(const QString& path, int pixels) const override;
    void dragOut(const QUrl& file) override;

    void setIcon(const QString& path, const QImage& icon) { m_icons[path] = icon; }
    const QList<QUrl>& draggedOut() const { return m_dragged; }

private:
    QHash<QString, QImage> m_icons;
    QList<QUrl> m_dragged;
};
