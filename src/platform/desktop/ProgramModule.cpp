/*
 * Finds a module's file, loads it and calls its one entry, then keeps the table or the failure
 * text for later asks. The factories differ only in file name, label and entry symbol; each call
 * makes a new handle with its own state, so callers share one attempt only by sharing the pointer.
 * The caller's lambda knows the table's type, so open() stays untyped.
 */
#include "platform/desktop/ProgramModule.h"

#include "platform/desktop/FaceStack.h"
#include "platform/desktop/sound/SoundStack.h"
#include "platform/desktop/stores/CalendarStack.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString ProgramModule::installedPath(const QString& dir, const QString& name) {
    const QString file = name + ".so";
    const QString beside = QDir(dir).absoluteFilePath(file);
    // A file beside the program wins; the installed path is returned unchecked, so a missing
    // module shows only when open() loads it.
    if (QFileInfo::exists(beside)) return QDir::cleanPath(beside);
    return QDir::cleanPath(dir + "/" BRIMVALE_MODULES_INSTALLED "/" + file);
}

std::shared_ptr<ProgramModule> ProgramModule::faceStack(std::optional<QString> path) {
    return std::make_shared<ProgramModule>(kFaceStackName, QStringLiteral("the face stack"), kFaceStackEntry,
                                           std::move(path));
}

std::shared_ptr<ProgramModule> ProgramModule::calendarStack(std::optional<QString> path) {
    return std::make_shared<ProgramModule>(kCalendarStackName, QStringLiteral("the calendar module"),
                                           kCalendarStackEntry, std::move(path));
}

std::shared_ptr<ProgramModule> ProgramModule::soundStack(std::optional<QString> path) {
    return std::make_shared<ProgramModule>(kSoundStackName, QStringLiteral("the sound module"), kSoundStackEntry,
                                           std::move(path));
}

void* ProgramModule::open(QString* error, void* (*call)(QFunctionPointer entry)) {
    // Held through the load and the entry call, so threads asking meanwhile wait for the one
    // result; an entry that asked this same handle would deadlock.
    std::lock_guard lock(m_mutex);
    if (!m_tried) {
        m_tried = true;
        const QString path = m_path.value_or(installedPath(QCoreApplication::applicationDirPath(), m_name));
        QLibrary library(path);
        // Every symbol is bound now: a module that doesn't fit fails here,
        // not in the middle of its first use.
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!library.load()) {
            m_error = QStringLiteral("%1 won't open: %2").arg(m_what, library.errorString());
        } else if (const QFunctionPointer entry = library.resolve(m_entry)) {
            m_table = call(entry);
        } else {
            m_error = QStringLiteral("%1 at %2 has no entry %3").arg(m_what, path, QLatin1String(m_entry));
        }
        // The library stays loaded once this handle goes: nothing unloads it.
    }
    // On success the caller's string is left as it was.
    if (!m_table && error) *error = m_error;
    return m_table;
}
