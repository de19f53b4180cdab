#pragma once

#include "platform/files/FileWorkspace.h"

#include <QMimeData>

#include <memory>

// This desktop's form: icons from Qt's file icon provider (the icon theme by
// the file's type), and drags through Qt's drag and drop carrying the file's
// URL, as file managers take them.
class DesktopFileWorkspace final : public FileWorkspace {
public:
    QImage icon(const QString& path, int pixels) const override;
    void dragOut(const QUrl& file) override;

    // What a drag of `file` carries.
    static std::unique_ptr<QMimeData> dragData(const QUrl& file);
};
