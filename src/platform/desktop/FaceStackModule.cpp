#include "platform/desktop/FaceStackModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

QString FaceStackModule::installedPath(const QString& dir) {
    const QString name = QStringLiteral(BRIMVALE_FACE_STACK_FILE);
    const QString beside = QDir(dir).absoluteFilePath(name);
    if (QFileInfo::exists(beside)) return QDir::cleanPath(beside);
    return QDir::cleanPath(dir + "/" BRIMVALE_FACE_STACK_INSTALLED "/" + name);
}

FaceStack* FaceStackModule::stack(QString* error) {
    std::lock_guard lock(m_mutex);
    if (!m_tried) {
        m_tried = true;
        const QString path = m_path.value_or(installedPath(QCoreApplication::applicationDirPath()));
        QLibrary library(path);
        // Every symbol is bound now: a module that doesn't fit fails here,
        // not in the middle of a scan.
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!library.load()) {
            m_error = QStringLiteral("the face stack won't open: %1").arg(library.errorString());
        } else if (const auto entry = reinterpret_cast<FaceStackEntry>(library.resolve(kFaceStackEntry))) {
            m_stack = entry();
        } else {
            m_error = QStringLiteral("the face stack at %1 has no entry %2").arg(path, kFaceStackEntry);
        }
        // The library stays loaded once this handle goes: nothing unloads it.
    }
    if (!m_stack && error) *error = m_error;
    return m_stack;
}
