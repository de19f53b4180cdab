#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

// What the desktop does with files the shelf holds: the icon it shows for a
// file, and dragging a file out of the program into another application.
// Main thread.
class FileWorkspace {
public:
    virtual ~FileWorkspace() = default;

    // The desktop's icon for the file at `path`, `pixels` on a side; a null
    // image when the desktop has none (the caller draws a neutral file glyph).
    virtual QImage icon(const QString& path, int pixels) const = 0;
    // Starts dragging the file out, carrying its URL; returns once the drag
    // is over, wherever it ended. Does nothing for a URL that is not a local file.
    virtual void dragOut(const QUrl& file) = 0;
};
