/*
 * Icons are scaled to fit a square, keeping proportions: 200×100 asked at 64 gives 64×32. Only
 * local files count as dragged out.
 */
#include "platform/sim/files/SimFileWorkspace.h"

QImage SimFileWorkspace::icon(const QString& path, int pixels) const {
    const QImage icon = m_icons.value(path);
    return icon.isNull() ? icon : icon.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void SimFileWorkspace::dragOut(const QUrl& file) {
    if (file.isLocalFile()) m_dragged.append(file);
}
