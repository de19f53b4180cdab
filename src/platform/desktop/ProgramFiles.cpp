/*
 * Tells an installed program from a build tree by whether the shared folder exists, and derives
 * the resource and icon locations from that. The disk is looked at on each call, with nothing
 * remembered.
 */
#include "platform/desktop/ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ProgramFiles {

namespace {
QString folderOf(const QString& program) {
    return program.isEmpty() ? QCoreApplication::applicationDirPath() : QFileInfo(program).absolutePath();
}
// For /usr/bin/brimvale this gives /usr/share/brimvale, the ".." being resolved as text.
QString installedFolder(const QString& program) { return QDir::cleanPath(folderOf(program) + "/../share/brimvale"); }
}  // namespace

bool isInstalled(const QString& program) { return QFileInfo(installedFolder(program)).isDir(); }

QString resourceFolder(const QString& program) {
    return isInstalled(program) ? installedFolder(program) : QDir::cleanPath(folderOf(program) + "/resources");
}

QString iconForEntries(const QString& program) {
    if (isInstalled(program)) return QString::fromLatin1(kIconName);
    return resourceFolder(program) + "/" + QLatin1String(kIconName) + ".svg";
}

}  // namespace ProgramFiles
